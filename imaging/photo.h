// Photo objects: one class per file format, all holding their picture as one packed
// device-independent bitmap (40-byte header, colour table, rows bottom-up padded to 4 bytes)
// in a shared, reference-counted TPhotoDC.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "imaging/dib_block.h"
#include "imaging/photo_options.h"
#include "platform/drawing/device_bitmap.h"
#include "platform/drawing/geometry.h"
#include "platform/drawing/palette.h"

class DrawingContext;

// The image data of a photo. The packed bitmap is either owned (BMP, GIF) or borrowed from the
// image object that owns it (JPEG); either way it is released once, with its owner.
class TPhotoDC {
 public:
  // The packed bitmap, or an empty span while the photo holds no image.
  std::span<const std::uint8_t> Dib() const { return dib; }
  bool HasDib() const { return !dib.empty(); }

  void AdoptDib(DibBlock block) {
    ownedDib = std::move(block);
    dib = ownedDib.Bytes();
  }
  void BorrowDib(std::span<const std::uint8_t> block) {
    ownedDib = DibBlock();
    dib = block;
  }

  std::unique_ptr<Palette> palette;            // made on first drawing
  std::unique_ptr<DeviceBitmap> deviceBitmap;  // made on first drawing

  // The smoothly scaled copy last drawn, kept while the photo is drawn at that size.
  struct ScaledCopy {
    DibBlock dib;
    Rect source;
    Size size;
  };
  ScaledCopy smoothCopy;

 private:
  std::span<const std::uint8_t> dib;
  DibBlock ownedDib;
};

// Field offsets of the 40-byte BITMAPINFOHEADER at the start of a packed bitmap.
namespace bih {
inline constexpr std::size_t kSize = 40;
inline constexpr std::size_t kWidth = 4;
inline constexpr std::size_t kHeight = 8;
inline constexpr std::size_t kPlanes = 12;
inline constexpr std::size_t kBitCount = 14;
inline constexpr std::size_t kCompression = 16;
inline constexpr std::size_t kSizeImage = 20;
inline constexpr std::size_t kXPelsPerMeter = 24;
inline constexpr std::size_t kYPelsPerMeter = 28;
inline constexpr std::size_t kClrUsed = 32;
inline constexpr std::size_t kClrImportant = 36;
}  // namespace bih

inline constexpr std::uint32_t kBiRgb = 0;
inline constexpr std::uint32_t kBiRle8 = 1;
inline constexpr std::uint32_t kBiRle4 = 2;
inline constexpr std::uint32_t kBiBitfields = 3;

inline std::uint16_t ReadLe16(const std::uint8_t* p) { return std::uint16_t(p[0] | (p[1] << 8)); }
inline std::uint32_t ReadLe32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
         (std::uint32_t(p[3]) << 24);
}
inline void WriteLe16(std::uint8_t* p, std::uint16_t v) {
  p[0] = std::uint8_t(v);
  p[1] = std::uint8_t(v >> 8);
}
inline void WriteLe32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = std::uint8_t(v >> (8 * i));
}

// Why a photo could not be read, or that it was read only in part. Load answers 0 for every
// failure but kIncomplete, which keeps what was decoded before the file ended or broke off.
enum class PhotoFailure {
  kNone,
  kCannotOpen,         // the file cannot be opened or read
  kNotAPhoto,          // not a file of its kind at all
  kUnsupported,        // of its kind, in a form this program does not show
  kTooLargeForMemory,  // its bitmap (with the decoder's buffers) exceeds the memory limit
  kTooLargeForFile,    // it claims a picture far larger than its bytes can hold
  kDamaged,            // its data is broken before any picture could be made
  kIncomplete,         // ends early or is damaged after part of the picture was decoded
};

struct PhotoReason {
  PhotoFailure failure = PhotoFailure::kNone;
  std::int64_t byte = -1;  // the offset in the file where the damage was met, when known
  friend bool operator==(const PhotoReason&, const PhotoReason&) = default;
};

// A few words for the user: "not a photo", "too large for its file", "damaged at byte 1234".
std::string PhotoReasonText(const PhotoReason& reason);

// What a drawing of a photo asks its caller to do: nothing, or tell the user (with the text
// below, captioned "Error") that no memory could be had for the photo's palette; the photo is
// drawn either way. The caller shows the message once the paint is over.
enum class PhotoDrawing { kDrawn, kNoPaletteMemory };
inline constexpr char kNoPaletteMemoryText[] =
    "Not enough memory to display photo,\r\nrestart Windows with fewer application";
inline constexpr char kNoPaletteMemoryCaption[] = "Error";

class TPhoto {
 public:
  TPhoto() : data(std::make_shared<TPhotoDC>()) {}
  virtual ~TPhoto() = default;
  TPhoto(const TPhoto&) = delete;
  TPhoto& operator=(const TPhoto&) = delete;

  // Reads the file into data; nonzero on success, 0 on failure (the object can then only be
  // destroyed).
  virtual int Load(const char* path) { return 0; }

  // Number of colour-table entries of the packed bitmap (0 without a bitmap or a table).
  std::uint16_t ColorCount() const;
  // Number of photo objects sharing this photo's image data.
  long RefCount() const { return data.use_count(); }
  // The image data: the packed bitmap once Load has succeeded.
  const TPhotoDC& Data() const { return *data; }
  // Width and height of the picture, from the header (0 without a bitmap).
  int Width() const;
  int Height() const;

  // What Load reads and Draw and Print show beyond the classic look; read options are set
  // before Load, draw options at any time.
  void SetOptions(const PhotoOptions& newOptions) { options = newOptions; }
  const PhotoOptions& Options() const { return options; }

  // How many times smaller than the file's picture the bitmap was read, rounded up (1 to 8):
  // a JPEG read for a small frame; the full size is then read again for printing. Only a
  // bitmap of the full picture says 1.
  int Reduction() const { return reduction; }
  // The size of the file's whole picture as shown (upright where it was turned): the bitmap's
  // own unless the picture was read smaller.
  Size PictureSize() const;

  // Gives up the copies made for drawing (device bitmap, smooth copy), which the next drawing
  // makes again: a photo held off screen keeps only its bitmap.
  void ReleaseDrawingCopies() {
    data->deviceBitmap.reset();
    data->smoothCopy = {};
  }

  // Why the last Load failed, or kIncomplete when it succeeded with part of the picture;
  // kNone after a full read.
  const PhotoReason& Reason() const { return reason; }
  bool Incomplete() const { return reason.failure == PhotoFailure::kIncomplete; }
  // The picture had transparent parts, composed over the background its read options name
  // (the window's grey, or paper white).
  bool Transparent() const { return transparent; }

  int MakePalette();
  void MakeDeviceBitmap(DrawingContext& dc);
  PhotoDrawing Draw(DrawingContext& dc, int srcX, int srcY, int left, int top, int right,
                    int bottom, int format, std::uint32_t rasterOp);
  void Print(DrawingContext& dc, const Rect& rect);

 protected:
  // Gives up the current image data and takes a new, empty one (a second Load).
  void ResetData() { data = std::make_shared<TPhotoDC>(); }

  // For readers: forget the last load's reason and transparency (at the start of Load), record
  // a refusal and answer Load's 0, or record that the picture is only partly there.
  void ClearReason() {
    reason = {};
    transparent = false;
  }
  int Refuse(PhotoFailure failure, std::int64_t byte = -1) {
    reason = {failure, byte};
    return 0;
  }
  void MarkIncomplete(std::int64_t byte = -1) { reason = {PhotoFailure::kIncomplete, byte}; }

  std::shared_ptr<TPhotoDC> data;  // never null; use_count is the reference count
  PhotoOptions options;
  int reduction = 1;
  Size pictureSize;  // {0, 0}: the bitmap's own
  PhotoReason reason;
  bool transparent = false;
};

// Colour-table size of a packed bitmap by the rule the drawing relies on.
std::uint16_t ColorCountOf(std::span<const std::uint8_t> dib);
