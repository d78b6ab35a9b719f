// The photo list: one case-blind order of every kind, stepping with wrap-around, and
// files that cannot be loaded.
#include "app/photo_list.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "fixtures/jpeg_fixture.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

const fs::path kData = SOLVENNA_TESTDATA;

void CopyPhoto(const char* from, const char* to) {
  fs::copy_file(kData / from, to, fs::copy_options::overwrite_existing);
  // The test images are read-only where they are kept; the copies are removed afterwards.
  fs::permissions(to, fs::perms::owner_read | fs::perms::owner_write);
}

class PhotoListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CopyPhoto("jpeg/image-rs/images/iptc.jpg", "A.jpg");
    CopyPhoto("gif/giflib/pic/treescap.gif", "b.GIF");
    CopyPhoto("bmp/bmpsuite/g/pal8.bmp", "d.bmp");
  }
  ScopedTempCurrentDir dir;
  PhotoList list;
};

TEST_F(PhotoListTest, NamesOfAllKindsAreInOneCaseBlindOrder) {
  list.BuildPhotoList("");
  EXPECT_EQ(list.FileList(), (std::vector<std::string>{"A.jpg", "b.GIF", "d.bmp"}));
  EXPECT_EQ(list.PhotoCount(), 3);
  list.ShowListedPhoto(true);
  EXPECT_TRUE(list.PhotoListed());
  EXPECT_EQ(list.PhotoPath(), "A.jpg");
  EXPECT_EQ(list.PhotoKind(), 3);
  ASSERT_NE(list.CurrentPhoto(), nullptr);
  EXPECT_EQ(list.CurrentPhoto()->Width(), 64);
}

TEST_F(PhotoListTest, JpegPngWebpAndHeifFilesJoinTheOneOrder) {
  for (const char* name : {"e.PNG", "c.jpeg", "f.webp", "g.txt", "h.tif", "i.HEIC", "j.heif"})
    WriteFile(name, "x");
  list.BuildPhotoList("");
  EXPECT_EQ(list.FileList(), (std::vector<std::string>{"A.jpg", "b.GIF", "c.jpeg", "d.bmp",
                                                       "e.PNG", "f.webp", "i.HEIC", "j.heif"}));
}

TEST_F(PhotoListTest, StepsWrapAroundBothWays) {
  list.BuildPhotoList(dir.Text());
  list.ShowListedPhoto(true);
  EXPECT_TRUE(list.PreviousPhoto());
  EXPECT_EQ(list.PhotoPath(), dir.Text() + "d.bmp");
  EXPECT_EQ(list.PhotoKind(), 2);
  ASSERT_NE(list.CurrentPhoto(), nullptr);
  EXPECT_TRUE(list.NextPhoto());
  EXPECT_EQ(list.PhotoIndex(), 0);
  EXPECT_TRUE(list.NextPhoto());
  EXPECT_EQ(list.PhotoPath(), dir.Text() + "b.GIF");
  EXPECT_EQ(list.PhotoKind(), 1);
  EXPECT_NE(list.CurrentPhoto(), nullptr);
}

TEST_F(PhotoListTest, ASinglePhotoReloadsItselfAndAnEmptyListDoesNothing) {
  fs::remove("A.jpg");
  fs::remove("b.GIF");
  list.BuildPhotoList("");
  list.ShowListedPhoto(true);
  const TPhoto* first = list.CurrentPhoto();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(list.NextPhoto());
  EXPECT_EQ(list.PhotoPath(), "d.bmp");
  EXPECT_NE(list.CurrentPhoto(), nullptr);

  fs::remove("d.bmp");
  PhotoList empty;
  empty.BuildPhotoList("");
  EXPECT_EQ(empty.PhotoCount(), 0);
  EXPECT_FALSE(empty.NextPhoto());
  EXPECT_FALSE(empty.PreviousPhoto());
  EXPECT_FALSE(empty.PhotoListed());
  EXPECT_EQ(empty.CurrentPhoto(), nullptr);
}

TEST_F(PhotoListTest, ADamagedFileShowsNoPhotoAndTheNextStepGoesOn) {
  WriteFile("b.GIF", "GIF89a but not really");
  list.BuildPhotoList("");
  list.ShowListedPhoto(true);
  EXPECT_TRUE(list.NextPhoto());
  EXPECT_EQ(list.PhotoPath(), "b.GIF");
  EXPECT_EQ(list.CurrentPhoto(), nullptr);
  EXPECT_TRUE(list.NextPhoto());
  EXPECT_EQ(list.PhotoPath(), "d.bmp");
  EXPECT_NE(list.CurrentPhoto(), nullptr);
}

TEST_F(PhotoListTest, ReadOnlyPhotosAreListedAndShown) {
  // As on a memory card or a share: nobody may write the file.
  fs::permissions("d.bmp", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  list.BuildPhotoList("");
  EXPECT_EQ(list.FileList(), (std::vector<std::string>{"A.jpg", "b.GIF", "d.bmp"}));
  EXPECT_TRUE(list.PreviousPhoto());
  EXPECT_EQ(list.PhotoPath(), "d.bmp");
  EXPECT_NE(list.CurrentPhoto(), nullptr);
}

TEST_F(PhotoListTest, APathLongerThanItsBufferIsNotLoaded) {
  const std::string deep = dir.Text() + std::string(80, 'p') + "/";
  fs::create_directory(deep);
  CopyPhoto("bmp/bmpsuite/g/pal8.bmp", (deep + "x.bmp").c_str());
  list.BuildPhotoList(deep);
  ASSERT_EQ(list.PhotoCount(), 1);
  list.ShowListedPhoto(true);
  EXPECT_TRUE(list.PhotoListed());
  EXPECT_EQ(list.CurrentPhoto(), nullptr);
}

// A fitted 256-colour JPEG is shrunk to its frame as it is read: a smaller frame draws it
// smaller without reading it again, a larger one reads it again, and so does another way of
// scaling or fitting it, which is part of its reading.
TEST(PhotoListReading, AShrunkJpegIsReadAgainForALargerFrameOrAnotherScalingOnly) {
  ScopedTempCurrentDir dir;
  // Columns of black and white a pixel wide: taken whole or, two at a time, averaged into grey.
  WriteFile("a.jpg", EncodeJpeg(800, 600, 3, [](int x, int, int) {
              return std::uint8_t(x % 2 == 0 ? 0 : 255);
            }));
  PhotoList list;
  // A frame that a half of the picture does not cover: it is decoded whole.
  PhotoOptions options{.fitFrame = {401, 301}};
  list.SetOptions(options);
  list.BuildPhotoList("");
  list.ShowListedPhoto(true);
  const auto size = [&] {
    const TPhoto* photo = list.CurrentPhoto();
    return photo ? Size{photo->Width(), photo->Height()} : Size{};
  };
  // The share of the middle row's pixels that are grey rather than black or white.
  const auto greyShare = [&] {
    const auto dib = list.CurrentPhoto()->Data().Dib();
    const Size s = size();
    const std::uint8_t* row = dib.data() + 40 + 1024 + std::size_t(s.cy / 2) * std::size_t(s.cx);
    int grey = 0;
    for (int x = 0; x < s.cx; ++x) {
      const int green = dib[40 + 4 * std::size_t(row[x]) + 1];
      grey += green > 64 && green < 192;
    }
    return double(grey) / s.cx;
  };
  EXPECT_TRUE(size() == (Size{404, 302}));
  options.fitFrame = {300, 200};
  list.SetOptions(options);
  EXPECT_TRUE(size() == (Size{404, 302})) << "a smaller frame";
  options.fitFrame = {500, 400};
  list.SetOptions(options);
  EXPECT_TRUE(size() == (Size{500, 400})) << "a larger frame";
  EXPECT_LT(greyShare(), 0.1);
  options.smoothScaling = true;
  list.SetOptions(options);
  EXPECT_TRUE(size() == (Size{500, 400}));
  EXPECT_GT(greyShare(), 0.4);
  options.keepProportions = true;
  list.SetOptions(options);
  EXPECT_TRUE(size() == (Size{500, 376})) << "in proportion";
}

}  // namespace
