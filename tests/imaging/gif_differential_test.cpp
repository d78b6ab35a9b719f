// Every GIF of the test images decoded by giflib and by ours: same indices and colours for the
// first image wherever giflib decodes it, and ours never fails where giflib delivered rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "imaging/gif_decoder.h"
#include "imaging/photo.h"
#include "tests/imaging/gif_giflib_oracle.h"

namespace {

std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<std::filesystem::path> TestGifs() {
  std::vector<std::filesystem::path> paths;
  for (const auto& entry :
       std::filesystem::recursive_directory_iterator(std::string(SOLVENNA_TESTDATA) + "/gif")) {
    if (entry.is_regular_file() && entry.path().extension() == ".gif")
      paths.push_back(entry.path());
  }
  std::sort(paths.begin(), paths.end());
  return paths;
}

// Compares the rows giflib delivered with ours: the same index at every pixel, and the same
// colour wherever the index lies inside giflib's colour map.
void ExpectSameRows(const GiflibImage& peer, const GifDecodeResult& ours, const std::string& name) {
  ASSERT_EQ(ours.info.width, peer.width) << name;
  ASSERT_EQ(ours.info.height, peer.height) << name;
  const std::uint8_t* dib = ours.dib.Data();
  const std::uint8_t* table = dib + bih::kSize;
  const std::uint8_t* rows = table + 4 * 256;
  const std::size_t stride = (std::size_t(peer.width) + 3) / 4 * 4;
  const std::size_t colors = peer.rgb.size() / 3;
  int wrongIndex = 0, wrongColor = 0;
  for (int row = 0; row < peer.height; ++row) {
    if (!peer.delivered[row]) continue;
    const std::uint8_t* ourRow = rows + std::size_t(peer.height - 1 - row) * stride;
    for (int x = 0; x < peer.width; ++x) {
      const std::uint8_t want = peer.indices[std::size_t(row) * peer.width + x];
      const std::uint8_t got = ourRow[x];
      if (got != want) ++wrongIndex;
      if (want < colors) {
        const std::uint8_t* entry = table + 4 * got;
        if (entry[2] != peer.rgb[3 * want] || entry[1] != peer.rgb[3 * want + 1] ||
            entry[0] != peer.rgb[3 * want + 2])
          ++wrongColor;
      }
    }
  }
  EXPECT_EQ(wrongIndex, 0) << name;
  EXPECT_EQ(wrongColor, 0) << name;
}

TEST(GifDifferential, FirstImageMatchesGiflibOnEveryTestFile) {
  const auto paths = TestGifs();
  ASSERT_GE(paths.size(), 90u);
  int compared = 0;
  for (const auto& path : paths) {
    const std::string name = path.lexically_relative(SOLVENNA_TESTDATA).string();
    const auto bytes = ReadBytes(path);
    const GiflibImage peer = DecodeWithGiflib(bytes);
    const GifDecodeResult ours = DecodeGif(bytes);
    if (peer.rowsDecoded == 0) continue;
    // Minimum code sizes outside 2 to 8 are refused by rule, where giflib goes on.
    if (ours.info.minCodeSize < 2 || ours.info.minCodeSize > 8) {
      EXPECT_EQ(ours.status, GifStatus::kBadCodeSize) << name;
      continue;
    }
    ASSERT_EQ(ours.status, GifStatus::kOk) << name;
    ExpectSameRows(peer, ours, name);
    ++compared;
  }
  EXPECT_GE(compared, 70);
}

}  // namespace
