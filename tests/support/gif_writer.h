// A small GIF writer for test fixtures: an LZW encoder with the options real files differ in,
// a packer for hand-made code sequences, and the file around them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

struct GifColor {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  bool operator==(const GifColor&) const = default;
};

// Packs codes least significant bit first at the width a decoder reads them with: minCodeSize
// + 1 bits, one more each time the decoder's table reaches the width's limit, at most 12;
// the clear code starts over.
class LzwCodePacker {
 public:
  explicit LzwCodePacker(int minCodeSize);
  void Put(unsigned code);
  // The width the next code is written with.
  int CodeSize() const { return codeSize_; }
  std::vector<std::uint8_t> Finish();

 private:
  int minCodeSize_;
  int codeSize_;
  unsigned decoderNext_;
  bool firstAfterClear_ = true;
  std::uint32_t bits_ = 0;
  int bitCount_ = 0;
  std::vector<std::uint8_t> bytes_;
};

struct LzwOptions {
  bool leadingClear = true;
  bool clearWhenFull = true;  // false: codes go on at 12 bits with the table full
  bool endCode = true;
};

// The LZW code stream (not yet cut into sub-blocks) of pixels, each below 2^minCodeSize.
std::vector<std::uint8_t> LzwEncode(std::span<const std::uint8_t> pixels, int minCodeSize,
                                    const LzwOptions& options = {});

struct GifFixture {
  int width = 1;
  int height = 1;
  std::vector<std::uint8_t> pixels;  // width x height, top row first
  // Colour tables; empty means none. Padded with black to a power of two from 2 to 256.
  std::vector<GifColor> globalTable;
  std::vector<GifColor> localTable;
  int minCodeSize = 8;  // written as given
  bool interlaced = false;
  LzwOptions lzw;
  std::vector<std::uint8_t> imageData;  // written instead of the encoded pixels when not empty
  std::size_t subBlockSize = 255;
  std::string version = "89a";
  std::vector<std::vector<std::uint8_t>> blocksBeforeImage;  // written as given
  std::vector<std::vector<std::uint8_t>> blocksAfterImage;
  bool trailer = true;
};

std::vector<std::uint8_t> WriteGif(const GifFixture& fixture);
// The fixture's image alone: descriptor, local table, code size and data sub-blocks, as a
// further image of an animation.
std::vector<std::uint8_t> GifImageBlock(const GifFixture& fixture);

// An extension: introducer, label and the given data sub-blocks, then the zero length.
std::vector<std::uint8_t> GifExtension(std::uint8_t label,
                                       const std::vector<std::vector<std::uint8_t>>& subBlocks);

// A table of n entries: entry i is (i, 255 - i, i * 7), all different for n up to 256.
std::vector<GifColor> DistinctColors(int n);
