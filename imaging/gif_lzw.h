// LZW decoding of GIF image data: variable-width codes packed least significant bit first,
// starting at minCodeSize + 1 bits and growing to 12. Pixels are stored in the order the data
// delivers them, one byte each.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

class GifLzwDecoder {
 public:
  // Spare bytes the decoder may overwrite past the last pixel: strings are copied in whole
  // 8-byte words.
  static constexpr std::size_t kWriteSlack = 8;

  // minCodeSize is 2 to 8 (the caller refuses others). highestIndex is the last entry of the
  // colour table; a string code arriving where no string exists yet is stored as that code
  // masked by it. pixels holds the image's pixels followed by kWriteSlack spare bytes.
  GifLzwDecoder(unsigned minCodeSize, std::uint16_t highestIndex, std::span<std::uint8_t> pixels);

  // Decodes one data sub-block; a code may run on into the next block. Answers false once
  // decoding has ended: at the end code, or when every pixel has been stored (data beyond the
  // image is dropped).
  bool Decode(std::span<const std::uint8_t> block);

  // Ends decoding: clears what string copies wrote past the last pixel stored, so that every
  // pixel the data did not reach is 0. Answers the number of pixels stored.
  std::size_t Finish();

 private:
  static constexpr unsigned kMaxCodeSize = 12;
  static constexpr unsigned kTableSize = 1u << kMaxCodeSize;

  // A string of the table, as the place in the output where it was first written.
  struct Entry {
    std::uint32_t start;
    std::uint16_t length;
  };

  std::uint8_t* const out_;
  const std::size_t pixelCount_;
  const unsigned minCodeSize_;
  const unsigned clearCode_;
  const std::uint16_t highestIndex_;

  // Bits read but not yet decoded, and how many.
  std::uint64_t bitBuffer_ = 0;
  unsigned bitCount_ = 0;

  unsigned codeSize_;
  unsigned codeMask_;
  unsigned nextCode_;
  // The previous code's string; length 0 means none (at the start and after a clear code).
  std::uint32_t oldStart_ = 0;
  std::uint32_t oldLength_ = 0;
  std::size_t stored_ = 0;
  bool ended_ = false;

  std::array<Entry, kTableSize> table_;
};
