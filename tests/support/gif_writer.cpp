/*
 * Writes GIF files byte by byte, with control over details an ordinary encoder would decide for
 * itself. WriteGif() emits the screen header and global table, then the extra blocks around the
 * result of GifImageBlock(), which compresses the pixels through LzwEncode() unless ready-made
 * data is supplied. LzwEncode() chooses the codes and LzwCodePacker turns them into bits, each
 * keeping its own count of table entries; a clear code must reset both together.
 */
#include "tests/support/gif_writer.h"

#include <algorithm>
#include <unordered_map>

namespace {

constexpr unsigned kTableSize = 4096;

void PutLe16(std::vector<std::uint8_t>& out, int v) {
  out.push_back(std::uint8_t(v));
  out.push_back(std::uint8_t(v >> 8));
}

// The flags' size field s for a table of this many entries; 2^(s+1) entries are written.
int TableSizeField(std::size_t entries) {
  // Three colours give field 1, a table of 4 entries; five give field 2, a table of 8. The field
  // stops at 7, which is 256 entries.
  int field = 0;
  while ((2u << field) < entries && field < 7) ++field;
  return field;
}

void PutTable(std::vector<std::uint8_t>& out, const std::vector<GifColor>& table) {
  // The table must have exactly the size its flags announce, so missing entries are filled with a
  // default colour and entries past the 256th are dropped.
  const std::size_t entries = 2u << TableSizeField(table.size());
  for (std::size_t i = 0; i < entries; ++i) {
    const GifColor c = i < table.size() ? table[i] : GifColor{};
    out.insert(out.end(), {c.red, c.green, c.blue});
  }
}

// Rows in the order interlaced data holds them.
std::vector<std::uint8_t> InterlaceRows(const GifFixture& f) {
  std::vector<std::uint8_t> out;
  // With a height of 10 the four passes take rows 0 and 8, then 4, then 2 and 6, then 1, 3, 5, 7
  // and 9.
  const int starts[] = {0, 4, 2, 1};
  const int steps[] = {8, 8, 4, 2};
  for (int pass = 0; pass < 4; ++pass) {
    for (int row = starts[pass]; row < f.height; row += steps[pass]) {
      const auto begin = f.pixels.begin() + std::ptrdiff_t(row) * f.width;
      out.insert(out.end(), begin, begin + f.width);
    }
  }
  return out;
}

}  // namespace

LzwCodePacker::LzwCodePacker(int minCodeSize)
    : minCodeSize_(minCodeSize),
      codeSize_(minCodeSize + 1),
      decoderNext_((1u << minCodeSize) + 2) {}

void LzwCodePacker::Put(unsigned code) {
  // Codes are packed from the low bit up, so a new code goes above the bits still waiting, of
  // which there are at most 7.
  bits_ |= std::uint32_t(code) << bitCount_;
  bitCount_ += codeSize_;
  while (bitCount_ >= 8) {
    bytes_.push_back(std::uint8_t(bits_));
    bits_ >>= 8;
    bitCount_ -= 8;
  }
  // The width is changed after the code is written, so a clear code itself still goes out at the
  // old width.
  const unsigned clear = 1u << minCodeSize_;
  if (code == clear) {
    codeSize_ = minCodeSize_ + 1;
    decoderNext_ = clear + 2;
    firstAfterClear_ = true;
  } else if (code != clear + 1) {
    // The decoder adds an entry for every code but the first after a clear.
    if (firstAfterClear_) {
      firstAfterClear_ = false;
    } else if (decoderNext_ < kTableSize) {
      ++decoderNext_;
      // With a minimum size of 2, counting starts at 6 and codes take 3 bits. After a clear the
      // first code adds nothing, the second makes 7 and the third 8, so the fourth is written with
      // 4 bits. Widths end at 12, even with the table full.
      if (decoderNext_ >= (1u << codeSize_) && codeSize_ < 12) ++codeSize_;
    }
  }
}

std::vector<std::uint8_t> LzwCodePacker::Finish() {
  if (bitCount_ > 0) bytes_.push_back(std::uint8_t(bits_));
  bits_ = 0;
  bitCount_ = 0;
  // The bytes are moved out, so a packer serves for one stream.
  return std::move(bytes_);
}

std::vector<std::uint8_t> LzwEncode(std::span<const std::uint8_t> pixels, int minCodeSize,
                                    const LzwOptions& options) {
  // Each code stands for the longest string already in the table. With a minimum size of 2, four
  // pixels of value 1 give 1, then 6 for the pair just learned, then 1, between the optional clear
  // code 4 and end code 5.
  LzwCodePacker packer(minCodeSize);
  const unsigned clear = 1u << minCodeSize;
  std::unordered_map<std::uint32_t, unsigned> strings;
  unsigned next = clear + 2;
  if (options.leadingClear) packer.Put(clear);
  if (!pixels.empty()) {
    unsigned prefix = pixels[0];
    for (std::size_t i = 1; i < pixels.size(); ++i) {
      // A pixel takes 8 bits and a prefix code stays below 4096, so shifting by 12 keeps the keys
      // distinct.
      const std::uint32_t key = (prefix << 12) | pixels[i];
      const auto found = strings.find(key);
      if (found != strings.end()) {
        prefix = found->second;
        continue;
      }
      packer.Put(prefix);
      if (next < kTableSize) {
        strings.emplace(key, next++);
      }
      // Without clearWhenFull the full table stays in use and no strings are added. With it, the
      // current pixel is not lost: it becomes the next prefix below.
      if (next == kTableSize && options.clearWhenFull) {
        packer.Put(clear);
        strings.clear();
        next = clear + 2;
      }
      prefix = pixels[i];
    }
    packer.Put(prefix);
  }
  if (options.endCode) packer.Put(clear + 1);
  return packer.Finish();
}

std::vector<std::uint8_t> WriteGif(const GifFixture& f) {
  std::vector<std::uint8_t> out;
  const std::string signature = "GIF" + f.version;
  out.insert(out.end(), signature.begin(), signature.end());
  PutLe16(out, f.width);
  PutLe16(out, f.height);
  out.push_back(f.globalTable.empty() ? 0
                                      : std::uint8_t(0x80 | TableSizeField(f.globalTable.size())));
  out.push_back(0);  // background
  out.push_back(0);  // aspect ratio
  if (!f.globalTable.empty()) PutTable(out, f.globalTable);
  for (const auto& block : f.blocksBeforeImage) out.insert(out.end(), block.begin(), block.end());

  const auto image = GifImageBlock(f);
  out.insert(out.end(), image.begin(), image.end());
  for (const auto& block : f.blocksAfterImage) out.insert(out.end(), block.begin(), block.end());
  if (f.trailer) out.push_back(0x3B);
  return out;
}

std::vector<std::uint8_t> GifImageBlock(const GifFixture& f) {
  std::vector<std::uint8_t> out;
  out.push_back(0x2C);
  PutLe16(out, 0);
  PutLe16(out, 0);
  PutLe16(out, f.width);
  PutLe16(out, f.height);
  std::uint8_t flags = f.interlaced ? 0x40 : 0;
  if (!f.localTable.empty()) flags |= std::uint8_t(0x80 | TableSizeField(f.localTable.size()));
  out.push_back(flags);
  if (!f.localTable.empty()) PutTable(out, f.localTable);
  out.push_back(std::uint8_t(f.minCodeSize));

  std::vector<std::uint8_t> data = f.imageData;
  // Supplied data is taken as it is, so neither the interlacing order nor the LZW options apply to
  // it.
  if (data.empty()) {
    data = LzwEncode(f.interlaced ? InterlaceRows(f) : f.pixels, f.minCodeSize, f.lzw);
  }
  // The length is a single byte and 0 ends the data, so subBlockSize must be from 1 to 255; with 0
  // this loop would not advance.
  for (std::size_t pos = 0; pos < data.size(); pos += f.subBlockSize) {
    const std::size_t n = std::min(f.subBlockSize, data.size() - pos);
    out.push_back(std::uint8_t(n));
    out.insert(out.end(), data.begin() + std::ptrdiff_t(pos),
               data.begin() + std::ptrdiff_t(pos + n));
  }
  out.push_back(0);
  return out;
}

std::vector<std::uint8_t> GifExtension(std::uint8_t label,
                                       const std::vector<std::vector<std::uint8_t>>& subBlocks) {
  std::vector<std::uint8_t> out = {0x21, label};
  for (const auto& block : subBlocks) {
    out.push_back(std::uint8_t(block.size()));
    out.insert(out.end(), block.begin(), block.end());
  }
  out.push_back(0);
  return out;
}

std::vector<GifColor> DistinctColors(int n) {
  std::vector<GifColor> colors;
  // Red equals the index, so colours stay distinct up to 256 of them.
  for (int i = 0; i < n; ++i)
    colors.push_back({std::uint8_t(i), std::uint8_t(255 - i), std::uint8_t(i * 7)});
  return colors;
}
