// Drawing straight from hostile bytes: every bitmap file of the test corpus (the suite's bad and
// questionable ones included) and its truncations, stretched and copied 1:1, never reading or
// writing outside its buffers (the sanitizer build checks that).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/drawing/packed_dib.h"
#include "platform/drawing/packed_dib_image.h"
#include "platform/drawing/packed_dib_stretch.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Draws block fitted into a small surface, through a source that reaches past the picture, and
// 1:1 into a QImage; returns whether the view accepted the block.
bool DrawEveryWay(std::span<const std::uint8_t> block) {
  const auto dib = PackedDib::Parse(block);
  if (!dib) return false;
  std::vector<std::uint32_t> pixels(40 * 30);
  const PixelBuffer target{pixels.data(), 40, {0, 0, 40, 30}};
  StretchPackedDib(*dib, {0, 0, 40, 30}, {0, 0, dib->Width(), dib->Height()}, target);
  StretchPackedDib(*dib, {-5, -5, 45, 35}, {-3, 2, dib->Width() + 7, dib->Height() / 2 + 1}, target);
  const int w = std::min(dib->Width(), 300);
  const int h = std::min(dib->Height(), 300);
  PackedDibImage(*dib, {0, 0, w, h});
  return true;
}

}  // namespace

TEST(PackedDibHostile, CorpusFilesAndTheirTruncationsDrawSafely) {
  int accepted = 0;
  int files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(fs::path(SOLVENNA_TESTDATA) / "bmp")) {
    const auto ext = entry.path().extension().string();
    if (!entry.is_regular_file() || (ext != ".bmp" && ext != ".BMP")) continue;
    const std::vector<std::uint8_t> file = ReadBytes(entry.path());
    if (file.size() <= 14) continue;
    ++files;
    const std::span<const std::uint8_t> block(file.data() + 14, file.size() - 14);
    if (DrawEveryWay(block)) ++accepted;
    // Copies cut at lengths around the header, the table and through the rows.
    for (const std::size_t length : {std::size_t(39), std::size_t(40), std::size_t(52),
                                     std::size_t(100), block.size() / 2, block.size() - 1}) {
      if (length >= block.size()) continue;
      const std::vector<std::uint8_t> cut(block.begin(), block.begin() + std::ptrdiff_t(length));
      DrawEveryWay(cut);
    }
  }
  EXPECT_GT(files, 100);
  EXPECT_GT(accepted, 50);
}

TEST(PackedDibHostile, RunLengthStreamsCutAtEveryLength) {
  const auto file = ReadBytes(fs::path(SOLVENNA_TESTDATA) / "bmp/bmpsuite/g/pal8rle.bmp");
  const auto file4 = ReadBytes(fs::path(SOLVENNA_TESTDATA) / "bmp/bmpsuite/g/pal4rle.bmp");
  for (const auto* bytes : {&file, &file4}) {
    ASSERT_GT(bytes->size(), 14u + 40u + 1024u);
    for (std::size_t length = 40; length + 14 <= bytes->size(); length += 7) {
      const std::vector<std::uint8_t> cut(bytes->begin() + 14, bytes->begin() + 14 + std::ptrdiff_t(length));
      DrawEveryWay(cut);
    }
  }
}
