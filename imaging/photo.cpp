/*
 * Answers questions about a photo from the raw bytes of its packed bitmap header, read anew at
 * each call, so the answers follow whatever bitmap is held now. Data shorter than the header
 * counts as no bitmap and gives 0. A load failure is put into words here too, with the byte offset
 * added only for the two kinds of damage.
 */
#include "imaging/photo.h"

std::uint16_t ColorCountOf(std::span<const std::uint8_t> dib) {
  if (dib.size() < bih::kSize) return 0;
  const std::uint32_t used = ReadLe32(dib.data() + bih::kClrUsed);
  // A count in the header wins over the bit depth: an 8-bit bitmap stating 16 colours gives 16,
  // one stating 0 gives 256.
  if (used != 0) return std::uint16_t(used & 0xFFFF);
  switch (ReadLe16(dib.data() + bih::kBitCount)) {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    default: return 0;
  }
}

std::uint16_t TPhoto::ColorCount() const { return ColorCountOf(data->Dib()); }

int TPhoto::Width() const {
  const auto dib = data->Dib();
  return dib.size() < bih::kSize ? 0 : std::int32_t(ReadLe32(dib.data() + bih::kWidth));
}

int TPhoto::Height() const {
  const auto dib = data->Dib();
  return dib.size() < bih::kSize ? 0 : std::int32_t(ReadLe32(dib.data() + bih::kHeight));
}

Size TPhoto::PictureSize() const {
  return pictureSize.cx > 0 ? pictureSize : Size{Width(), Height()};
}

std::string PhotoReasonText(const PhotoReason& reason) {
  // Offset 0 is a real position; only a negative one means unknown and adds no text.
  const std::string at = reason.byte >= 0 ? " at byte " + std::to_string(reason.byte) : "";
  switch (reason.failure) {
    case PhotoFailure::kNone: return {};
    case PhotoFailure::kCannotOpen: return "cannot be opened";
    case PhotoFailure::kNotAPhoto: return "not a photo";
    case PhotoFailure::kUnsupported: return "of a form not supported";
    case PhotoFailure::kTooLargeForMemory: return "too large for memory";
    case PhotoFailure::kTooLargeForFile: return "too large for its file";
    case PhotoFailure::kDamaged: return "damaged" + at;
    case PhotoFailure::kIncomplete: return "damaged or incomplete" + at;
  }
  return {};
}
