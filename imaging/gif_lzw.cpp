#include "imaging/gif_lzw.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

// Copies n bytes in whole 8-byte words. dst lies after src + n, and up to 7 bytes past
// dst + n may be overwritten; bytes of src beyond n may be read.
inline void CopyString(std::uint8_t* dst, const std::uint8_t* src, std::size_t n) {
  for (std::size_t i = 0; i < n; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, src + i, 8);
    std::memcpy(dst + i, &word, 8);
  }
}

inline std::uint64_t LoadLe64(const std::uint8_t* p) {
  std::uint64_t v;
  std::memcpy(&v, p, 8);
  if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
  return v;
}

}  // namespace

GifLzwDecoder::GifLzwDecoder(unsigned minCodeSize, std::uint16_t highestIndex,
                             std::span<std::uint8_t> pixels)
    : out_(pixels.data()),
      pixelCount_(pixels.size() - kWriteSlack),
      minCodeSize_(minCodeSize),
      clearCode_(1u << minCodeSize),
      highestIndex_(highestIndex),
      codeSize_(minCodeSize + 1),
      codeMask_((1u << (minCodeSize + 1)) - 1),
      nextCode_((1u << minCodeSize) + 2) {}

bool GifLzwDecoder::Decode(std::span<const std::uint8_t> block) {
  if (ended_) return false;
  const std::uint8_t* p = block.data();
  const std::uint8_t* const end = p + block.size();

  // The hot state lives in locals for the block and is written back at its end.
  std::uint64_t bits = bitBuffer_;
  unsigned count = bitCount_;
  unsigned codeSize = codeSize_;
  unsigned codeMask = codeMask_;
  unsigned nextCode = nextCode_;
  std::uint32_t oldStart = oldStart_;
  std::uint32_t oldLength = oldLength_;
  std::size_t pos = stored_;
  std::uint8_t* const out = out_;
  const std::size_t pixelCount = pixelCount_;
  const unsigned clearCode = clearCode_;
  const unsigned firstStringCode = clearCode + 2;

  // Adds the previous string followed by the first pixel of the current one, unless the
  // table is full: then decoding goes on with the table as it is.
  auto addEntry = [&]() {
    if (nextCode >= kTableSize) return;
    table_[nextCode] = {oldStart, std::uint16_t(oldLength + 1)};
    ++nextCode;
    if (nextCode > codeMask && codeSize < kMaxCodeSize) {
      ++codeSize;
      codeMask = (codeMask << 1) | 1;
    }
  };

  for (;;) {
    if (count < codeSize) {
      if (end - p >= 8) {
        // Branch-free refill: the bits of a partly taken byte are or-ed in again, unchanged.
        bits |= LoadLe64(p) << count;
        p += (63 - count) >> 3;
        count |= 56;
      } else {
        while (count <= 56 && p < end) {
          bits |= std::uint64_t(*p++) << count;
          count += 8;
        }
        if (count < codeSize) break;
      }
    }
    const unsigned code = unsigned(bits) & codeMask;
    bits >>= codeSize;
    count -= codeSize;

    if (code < clearCode || (code >= firstStringCode && oldLength == 0)) {
      // A single pixel; a string code with no string defined yet is damage, stored masked.
      out[pos] = std::uint8_t(code < clearCode ? code : code & highestIndex_);
      if (oldLength != 0) addEntry();
      oldStart = std::uint32_t(pos);
      oldLength = 1;
      if (++pos == pixelCount) ended_ = true;
    } else if (code >= firstStringCode) {
      std::uint32_t length;
      if (code < nextCode) {
        const Entry entry = table_[code];
        length = entry.length;
        if (length > pixelCount - pos) {
          length = std::uint32_t(pixelCount - pos);
          ended_ = true;
        }
        CopyString(out + pos, out + entry.start, length);
      } else {
        // The string being defined (or a code beyond it, handled alike): the previous
        // string followed by its own first pixel.
        length = oldLength + 1;
        if (length > pixelCount - pos) {
          length = std::uint32_t(pixelCount - pos);
          ended_ = true;
        }
        CopyString(out + pos, out + oldStart, std::min(oldLength, length));
        if (length > oldLength) out[pos + oldLength] = out[oldStart];
      }
      addEntry();
      oldStart = std::uint32_t(pos);
      oldLength = length;
      pos += length;
      if (pos == pixelCount) ended_ = true;
    } else if (code == clearCode) {
      codeSize = minCodeSize_ + 1;
      codeMask = (1u << codeSize) - 1;
      nextCode = firstStringCode;
      oldLength = 0;
    } else {
      ended_ = true;  // the end code
    }
    if (ended_) break;
  }

  bitBuffer_ = bits;
  bitCount_ = count;
  codeSize_ = codeSize;
  codeMask_ = codeMask;
  nextCode_ = nextCode;
  oldStart_ = oldStart;
  oldLength_ = oldLength;
  stored_ = pos;
  return !ended_;
}

std::size_t GifLzwDecoder::Finish() {
  ended_ = true;
  const std::size_t spill = std::min(kWriteSlack, pixelCount_ - stored_);
  std::fill_n(out_ + stored_, spill, 0);
  return stored_;
}
