// TGifPhoto::Load: files read through the streaming reader, failures, and a second load.
#include "imaging/gif_photo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/imaging/gif_dib_reading.h"
#include "fixtures/gif_writer.h"
#include "tests/support/temp_dir.h"

namespace {

std::string TestGif(const char* name) { return std::string(SOLVENNA_TESTDATA) + "/gif/" + name; }

// Binary mode keeps the bytes as stored. A file that cannot be opened gives an empty string.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(GifPhoto, LoadsATestFile) {
  TGifPhoto photo;
  ASSERT_EQ(photo.Load(TestGif("giflib/pic/treescap.gif").c_str()), 1);
  EXPECT_EQ(photo.Width(), 40);
  EXPECT_EQ(photo.Height(), 40);
  EXPECT_EQ(photo.ColorCount(), 256);
  // The bitmap has a table of 256 entries whatever the file holds, so the 16 colours of this file
  // show in highestIndex, not in ColorCount.
  EXPECT_EQ(photo.Info().highestIndex, 15);
  EXPECT_EQ(photo.Info().minCodeSize, 4);
  EXPECT_EQ(std::string(photo.Info().signature.begin(), photo.Info().signature.end()), "GIF87a");
}

TEST(GifPhoto, StreamedFileGivesTheSameBitmapAsTheBytesInMemory) {
  // Larger than the reader's window, so blocks straddle its refills.
  const std::string path = TestGif("wuffs/harvesters.gif");
  const std::string bytes = ReadAll(path);
  // Also keeps the cut lengths used below, 70000 and 65791, inside the file; substr would
  // otherwise hand back the whole file and nothing would be cut.
  ASSERT_GT(bytes.size(), 200000u);
  TGifPhoto photo;
  ASSERT_EQ(photo.Load(path.c_str()), 1);
  const GifDecodeResult inMemory =
      DecodeGif(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
  ASSERT_EQ(inMemory.status, GifStatus::kOk);
  // The whole bitmap is compared, header and colour table included, not just the pixels.
  const auto dib = photo.Data().Dib();
  EXPECT_TRUE(std::equal(dib.begin(), dib.end(), inMemory.dib.Bytes().begin(),
                         inMemory.dib.Bytes().end()));

  ScopedTempCurrentDir dir;
  // 65536 + 255 ends one largest possible sub-block past 64 KiB, and the last length drops just
  // the final nine bytes. All three must still load, marked as truncated.
  for (std::size_t length : {std::size_t(70000), std::size_t(65536 + 255), bytes.size() - 9}) {
    WriteFile("cut.gif", bytes.substr(0, length));
    TGifPhoto cut;
    ASSERT_EQ(cut.Load("cut.gif"), 1) << length;
    const GifDecodeResult cutInMemory =
        DecodeGif(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), length));
    EXPECT_TRUE(cut.Info().truncated) << length;
    // The streaming reader must get as many pixels out of a cut file as decoding from memory does;
    // losing bytes at a refill would show up as a lower count.
    EXPECT_EQ(cut.Info().pixelsDecoded, cutInMemory.info.pixelsDecoded) << length;
    EXPECT_TRUE(std::equal(cut.Data().Dib().begin(), cut.Data().Dib().end(),
                           cutInMemory.dib.Bytes().begin(), cutInMemory.dib.Bytes().end()));
  }
}

TEST(GifPhoto, FilesThatCannotBeShownAnswer0) {
  ScopedTempCurrentDir dir;
  TGifPhoto photo;
  EXPECT_EQ(photo.Load("missing.gif"), 0);
  WriteFile("bitmap.gif", "BM\x36\0\0\0\0\0\0\0\x36\0\0\0");
  EXPECT_EQ(photo.Load("bitmap.gif"), 0);
  // After both failures the object must hold no bitmap, so the return value and HasDib agree.
  EXPECT_FALSE(photo.Data().HasDib());
}

TEST(GifPhoto, SecondLoadGivesUpTheFirstImage) {
  ScopedTempCurrentDir dir;
  GifFixture f;
  f.width = 3;
  f.height = 2;
  f.globalTable = DistinctColors(4);
  f.minCodeSize = 2;
  // Six pixels for 3 x 2, all below 4 to suit the four colours and the code size of 2 bits. The
  // second file reuses the fixture at 1 x 1, so size and pixels must be changed together.
  f.pixels = {0, 1, 2, 3, 2, 1};
  const auto bytes = WriteGif(f);
  WriteFile("a.gif", std::string(bytes.begin(), bytes.end()));
  f.width = 1;
  f.height = 1;
  f.pixels = {3};
  const auto other = WriteGif(f);
  WriteFile("b.gif", std::string(other.begin(), other.end()));

  // One object takes all three loads, since the test is about what an earlier image leaves behind.
  TGifPhoto photo;
  ASSERT_EQ(photo.Load("a.gif"), 1);
  ASSERT_EQ(photo.Load("b.gif"), 1);
  EXPECT_EQ(photo.Width(), 1);
  // Replacing the image must leave the photo's own reference count at 1.
  EXPECT_EQ(photo.RefCount(), 1);
  EXPECT_EQ(DibIndices(photo.Data().Dib()), std::vector<std::uint8_t>{3});
  // A failed load gives up the previous image as well: b.gif was showing, and afterwards there is
  // no bitmap at all. Callers cannot count on the old picture staying when Load answers 0.
  EXPECT_EQ(photo.Load("missing.gif"), 0);
  EXPECT_FALSE(photo.Data().HasDib());
}

}  // namespace
