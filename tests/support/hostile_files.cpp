/*
 * Builds GIF, JPEG, BMP, PNG and WebP files in memory whose headers announce chosen dimensions
 * while the files stay small for such pictures. Some carry just the beginning of their pixel data;
 * others code a whole picture in very few bits. The JPEG builders share one path: JpegStart()
 * writes the tables and frame, then come Huffman tables where the coding uses them, a scan header,
 * the scan data and the end marker. HostileFiles() pairs the results with file names.
 */
#include "tests/support/hostile_files.h"

#include <cstdint>

namespace {

void Put16Be(std::string& out, int v) {
  out += char((v >> 8) & 0xFF);
  out += char(v & 0xFF);
}
void Put16Le(std::string& out, int v) {
  out += char(v & 0xFF);
  out += char((v >> 8) & 0xFF);
}
void Put32Le(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out += char((v >> (8 * i)) & 0xFF);
}

void Segment(std::string& out, int marker, const std::string& payload) {
  out += char(0xFF);
  out += char(marker);
  // A JPEG segment length counts its own two bytes but not the marker, hence the 2.
  Put16Be(out, int(payload.size()) + 2);
  out += payload;
}

// Entropy-coded bits, most significant first, with a 0 stuffed after every 0xFF byte and the
// last byte filled up with 1 bits.
class JpegBitWriter {
 public:
  // The string is held by reference and receives whole bytes, so Finish() must run before anything
  // else is appended to it.
  explicit JpegBitWriter(std::string& out) : out_(out) {}
  void Put(std::uint32_t bits, int count) {
    for (int i = count - 1; i >= 0; --i) {
      byte_ = (byte_ << 1) | ((bits >> i) & 1);
      if (++filled_ == 8) Emit();
    }
  }
  // This adds nothing when the data already ends on a byte boundary, because Emit() has set the
  // count back to 0.
  void Finish() {
    while (filled_ != 0) Put(1, 1);
  }

 private:
  void Emit() {
    out_ += char(byte_);
    // Without the stuffed 0 a decoder would take the 0xFF for the start of a marker.
    if (byte_ == 0xFF) out_ += char(0);
    byte_ = 0;
    filled_ = 0;
  }
  std::string& out_;
  unsigned byte_ = 0;
  int filled_ = 0;
};

constexpr int kSof0 = 0xC0, kSof2 = 0xC2, kSof9 = 0xC9, kDht = 0xC4, kDqt = 0xDB, kSos = 0xDA;

std::string JpegStart(int sofMarker, int width, int height, int components) {
  std::string out("\xFF\xD8", 2);
  // Quantization table 0 with 8-bit entries, all 1; the components below all refer to it.
  Segment(out, kDqt, std::string(1, '\0') + std::string(64, '\1'));
  std::string frame;
  frame += char(8);
  Put16Be(frame, height);
  Put16Be(frame, width);
  frame += char(components);
  for (int c = 0; c < components; ++c) {
    frame += char(c + 1);
    // In colour pictures the first component is sampled 2 x 2 and the others 1 x 1, which gives
    // the 4 + 1 + 1 blocks per unit that BlockCount() reckons with.
    frame += char(c == 0 && components == 3 ? 0x22 : 0x11);
    frame += char(0);
  }
  Segment(out, sofMarker, frame);
  return out;
}

// A Huffman table of class tableClass (0 DC, 1 AC) whose symbols all have codes of length
// bits, given in order: symbol k gets the code k.
void HuffmanTable(std::string& out, int tableClass, const std::string& symbols, int bits) {
  std::string payload;
  payload += char(tableClass << 4);
  // The payload lists how many codes there are of each length from 1 to 16, so one entry holds the
  // symbol count and the other fifteen are 0.
  for (int length = 1; length <= 16; ++length)
    payload += char(length == bits ? int(symbols.size()) : 0);
  payload += symbols;
  Segment(out, kDht, payload);
}

void ScanHeader(std::string& out, int firstComponent, int count, int ss, int se) {
  std::string scan;
  scan += char(count);
  for (int c = 0; c < count; ++c) {
    scan += char(firstComponent + c);
    // The zero selects DC table 0 and AC table 0, the ones HuffmanTable() is asked to write.
    scan += char(0);
  }
  scan += char(ss);
  scan += char(se);
  scan += char(0);
  Segment(out, kSos, scan);
}

// Blocks of the whole picture: 4:2:0 colour has six a 16 x 16 unit, grey one an 8 x 8 unit.
long long BlockCount(int width, int height, int components) {
  // Partial units count as whole ones. A colour picture of 22000 x 22000 has 1375 x 1375 units, so
  // 11343750 blocks.
  if (components == 3) return 6LL * ((width + 15) / 16) * ((height + 15) / 16);
  return 1LL * ((width + 7) / 8) * ((height + 7) / 8);
}

// Zero bits, as every block of these files codes: the DC difference 0, then the end of block.
void ZeroData(std::string& out, long long bits) {
  out.append(std::size_t(bits / 8), '\0');
  // The unused low bits are set to 1, as JPEG pads its data: 3 bits left over give 0x1F.
  if (bits % 8 != 0) out += char(0xFF >> (bits % 8));
}

std::string End(std::string out) { return out + "\xFF\xD9"; }

void Put32Be(std::string& out, std::uint32_t v) {
  for (int i = 3; i >= 0; --i) out += char((v >> (8 * i)) & 0xFF);
}

std::uint32_t Crc32(const std::string& bytes) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (const char c : bytes) {
    crc ^= std::uint8_t(c);
    // The subtraction yields all ones when the low bit is set and 0 otherwise, so the polynomial
    // is applied without a branch.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

void PngChunk(std::string& out, const char* type, const std::string& data) {
  Put32Be(out, std::uint32_t(data.size()));
  // The checksum covers the type and the data but not the length, so those two are joined first.
  const std::string typed = std::string(type, 4) + data;
  out += typed;
  Put32Be(out, Crc32(typed));
}

}  // namespace

std::string GifClaimingSize(int width, int height) {
  std::string out = "GIF89a";
  // The same size is written again for the image below, so that the image fills the whole screen.
  Put16Le(out, width);
  Put16Le(out, height);
  out += char(0x80);  // a global table of 2 entries
  out += std::string(2, '\0');
  out += std::string("\0\0\0\xFF\xFF\xFF", 6);
  out += char(0x2C);
  out += std::string(4, '\0');
  Put16Le(out, width);
  Put16Le(out, height);
  out += char(0);
  out += char(2);  // minimum code size
  out += char(8);
  out += std::string("\x84\x00\x00\x00\x00\x00\x00\x00", 8);
  out += char(0);
  out += char(0x3B);
  return out;
}

std::string BaselineJpegClaimingSize(int width, int height, int components, int dataBytes) {
  std::string out = JpegStart(kSof0, width, height, components);
  // A lone symbol of length 1 gets the code 0. Symbol 0 means a zero difference in the DC table
  // and end of block in the AC table, so a block takes two zero bits.
  HuffmanTable(out, 0, std::string(1, '\0'), 1);
  HuffmanTable(out, 1, std::string(1, '\0'), 1);
  ScanHeader(out, 1, components, 0, 63);
  // A negative dataBytes asks for the whole picture. One 16 x 16 colour unit is 6 blocks, so 12
  // bits: a zero byte and then 0x0F.
  ZeroData(out, dataBytes < 0 ? 2 * BlockCount(width, height, components) : 8LL * dataBytes);
  return End(out);
}

std::string ProgressiveJpegClaimingSize(int width, int height, int dataBytes) {
  std::string out = JpegStart(kSof2, width, height, 3);
  HuffmanTable(out, 0, std::string(1, '\0'), 1);
  // The scan covers coefficient 0 alone, so no AC table is needed and a block takes one bit; 1000
  // bytes reach 8000 blocks.
  ScanHeader(out, 1, 3, 0, 0);
  ZeroData(out, 8LL * dataBytes);
  return End(out);
}

std::string ProgressiveJpegWithScans(int width, int height, int components, int scans) {
  std::string out = JpegStart(kSof2, width, height, components);
  HuffmanTable(out, 0, std::string(1, '\0'), 1);
  // Every end-of-band run symbol: symbol r << 4 stands for 2^r + (r more bits) empty blocks.
  std::string runs;
  for (int r = 0; r <= 14; ++r) runs += char(r << 4);
  HuffmanTable(out, 1, runs, 4);
  // The DC scan covers every component; the AC scans the first (whole-size) one alone.
  ScanHeader(out, 1, components, 0, 0);
  ZeroData(out, BlockCount(width, height, components));
  // A scan of a single component counts its own 8 x 8 blocks, not the 16 x 16 units of a colour
  // scan.
  const long long blocks = BlockCount(width, height, 1);
  // Counting starts at 1 because the DC scan is the first: 170 scans are one DC scan and 169 AC
  // scans.
  for (int scan = 1; scan < scans; ++scan) {
    ScanHeader(out, 1, 1, 1, 63);
    JpegBitWriter bits(out);
    for (long long left = blocks; left > 0;) {
      // The largest symbol has r = 14 and reaches 16384 + 16383 = 32767 blocks, so longer
      // stretches are split. A 4096 x 4096 picture has 262144 blocks: eight full runs and one of
      // 8.
      const long long run = left < 32767 ? left : 32767;
      int r = 0;
      while ((2LL << r) <= run) ++r;
      // Symbol r << 4 is number r in the table, so its 4-bit code is r itself. A run of 8 gives r
      // = 3 and three extra bits of 0; a full run takes 18 bits.
      bits.Put(std::uint32_t(r), 4);
      bits.Put(std::uint32_t(run - (1LL << r)), r);
      left -= run;
    }
    bits.Finish();
  }
  return End(out);
}

std::string ArithmeticJpegClaimingSize(int width, int height, int dataBytes) {
  std::string out = JpegStart(kSof9, width, height, 3);
  // Arithmetic coding uses no Huffman tables, so the scan follows the frame directly.
  ScanHeader(out, 1, 3, 0, 63);
  ZeroData(out, 8LL * dataBytes);
  return End(out);
}

std::string Rle8BmpClaimingSize(int width, int height) {
  std::string rle;
  for (int row = 0; row < 4; ++row) {
    // A pair is a count of 255 and a palette index, so one row's 100 runs cover 25500 pixels in
    // 200 bytes. Just four rows are coded, whatever height is claimed.
    for (int run = 0; run < 100; ++run) rle += std::string("\xFF", 1) + char(run);
    rle += std::string("\0\0", 2);  // end of line
  }
  rle += std::string("\0\1", 2);  // end of bitmap
  std::string info;
  Put32Le(info, 40);
  Put32Le(info, std::uint32_t(width));
  Put32Le(info, std::uint32_t(height));
  Put16Le(info, 1);
  Put16Le(info, 8);
  Put32Le(info, 1);  // run-length coded, 8 bits
  Put32Le(info, std::uint32_t(rle.size()));
  Put32Le(info, 0);
  Put32Le(info, 0);
  Put32Le(info, 256);
  Put32Le(info, 0);
  std::string table;
  // Palette entries are four bytes, blue, green, red and a zero, so equal values make a ramp of
  // greys.
  for (int i = 0; i < 256; ++i) table += std::string(3, char(i)) + '\0';
  std::string out = "BM";
  Put32Le(out, std::uint32_t(14 + info.size() + table.size() + rle.size()));
  Put32Le(out, 0);
  // The pixels start after the 14-byte file header, the 40-byte info header and 1024 bytes of
  // palette, at 1078.
  Put32Le(out, std::uint32_t(14 + info.size() + table.size()));
  return out + info + table + rle;
}

std::string PngClaimingSize(int width, int height, int bitDepth, int colourType, bool interlaced) {
  std::string out("\x89PNG\r\n\x1a\n", 8);
  std::string header;
  Put32Be(header, std::uint32_t(width));
  Put32Be(header, std::uint32_t(height));
  header += char(bitDepth);
  header += char(colourType);
  header += std::string(2, '\0');
  header += char(interlaced ? 1 : 0);
  PngChunk(out, "IHDR", header);
  // A zlib stream of one stored block of zeros (filter bytes and samples), not the last.
  constexpr int stored = 2000;
  std::string data("\x78\x01\x00", 3);
  Put16Le(data, stored);
  // A stored block repeats its length as a complement, which decoders compare: 2000 is 0x07D0, so
  // 0xF82F follows.
  Put16Le(data, ~stored & 0xFFFF);
  data += std::string(std::size_t(stored), '\0');
  PngChunk(out, "IDAT", data);
  return out;
}

std::string LosslessWebpClaimingSize(int width, int height, bool alpha) {
  std::string bitstream;
  bitstream += char(0x2F);
  // Width and height are stored less one in 14 bits each, so sizes run from 1 to 16384; a size of
  // 0 would spill into the neighbouring fields. The alpha flag sits above them at bit 28.
  Put32Le(bitstream, std::uint32_t(width - 1) | std::uint32_t(height - 1) << 14 |
                         std::uint32_t(alpha ? 1 : 0) << 28);
  bitstream += std::string(24, '\0');
  std::string out = "RIFF";
  Put32Le(out, std::uint32_t(4 + 8 + bitstream.size()));
  out += "WEBPVP8L";
  Put32Le(out, std::uint32_t(bitstream.size()));
  return out + bitstream;
}

std::vector<HostileFile> HostileFiles() {
  // The files are built anew on every call. The two progressive ones with many scans code their
  // whole picture, so their cost lies in repeated passes and not in absent data.
  return {
      {"gif-claims-22000x22000.gif", GifClaimingSize(22000, 22000)},
      {"jpeg-baseline-claims-22000x22000.jpg", BaselineJpegClaimingSize(22000, 22000, 3, 1000)},
      {"jpeg-grey-baseline-claims-22000x22000.jpg",
       BaselineJpegClaimingSize(22000, 22000, 1, 1000)},
      {"jpeg-progressive-claims-22000x22000.jpg", ProgressiveJpegClaimingSize(22000, 22000, 1000)},
      {"jpeg-progressive-8000x8000-990-scans.jpg", ProgressiveJpegWithScans(8000, 8000, 1, 990)},
      {"jpeg-progressive-4096x4096-170-scans.jpg", ProgressiveJpegWithScans(4096, 4096, 1, 170)},
      {"jpeg-arithmetic-claims-22000x22000.jpg", ArithmeticJpegClaimingSize(22000, 22000, 1000)},
      {"bmp-rle8-claims-22000x22000.bmp", Rle8BmpClaimingSize(22000, 22000)},
      {"png-rgba-interlaced-claims-11000x11000.png", PngClaimingSize(11000, 11000, 8, 6, true)},
      {"png-rgb-claims-13000x13000.png", PngClaimingSize(13000, 13000, 8, 2, false)},
      {"png-rgba16-interlaced-claims-8000x8000.png", PngClaimingSize(8000, 8000, 16, 6, true)},
      {"png-grey-claims-32767x32767.png", PngClaimingSize(32767, 32767, 1, 0, false)},
      {"webp-lossless-alpha-claims-11000x11000.webp", LosslessWebpClaimingSize(11000, 11000, true)},
      {"webp-lossless-claims-16383x16383.webp", LosslessWebpClaimingSize(16383, 16383, false)},
  };
}
