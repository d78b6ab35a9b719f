// Preloading the neighbours of the photo on show: a step takes the decoded photo, never more
// than two are held, and no photo of another folder, an older version of a file or a deleted
// file is ever shown.
#include "app/photo_list.h"

#include <gtest/gtest.h>

#include <QImage>

#include <atomic>
#include <filesystem>

#include "fixtures/bmp_fixture.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// A BMP whose width and pixels tell which version of which file it is.
void WriteBmp(const fs::path& path, int width, char fill = 0) {
  BmpFixture bmp;
  bmp.width = width;
  bmp.height = 2;
  bmp.bitCount = 24;
  bmp.rows = std::string(bmp.Stride() * 2, fill);
  WriteFile(path, bmp.File());
}

int ShownWidth(const PhotoList& list) {
  return list.CurrentPhoto() ? list.CurrentPhoto()->Width() : -1;
}

char ShownFill(const PhotoList& list) { return char(list.CurrentPhoto()->Data().Dib()[40]); }

class PhotoPreloaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int i = 0; i < 5; ++i) WriteBmp(dir.Path() / ("p" + std::to_string(i) + ".bmp"), 10 + i);
    list.BuildPhotoList(dir.Text());
    list.ShowListedPhoto(true);
  }
  void Preload() {
    list.PreloadNeighbours();
    list.Preloader().WaitUntilIdle();
  }
  ScopedTempCurrentDir dir;
  PhotoList list;
};

TEST_F(PhotoPreloaderTest, StepsTakeTheDecodedNeighboursAndHoldAtMostTwo) {
  Preload();
  EXPECT_EQ(list.Preloader().DecodedCount(), 2u);
  EXPECT_EQ(list.Preloader().HeldCount(), 2u);
  ASSERT_TRUE(list.NextPhoto());
  EXPECT_EQ(ShownWidth(list), 11);
  EXPECT_EQ(list.Preloader().TakenCount(), 1u);
  EXPECT_EQ(list.Preloader().HeldCount(), 2u);  // the previous one p4, and p0 just left

  // Around the whole list and back: each step takes its photo from the preloader and needs only
  // the one new neighbour decoded.
  for (int step = 0; step < 6; ++step) {
    Preload();
    EXPECT_LE(list.Preloader().HeldCount(), PhotoPreloader::kMaxHeld);
    ASSERT_TRUE(step < 3 ? list.NextPhoto() : list.PreviousPhoto());
    EXPECT_EQ(list.Preloader().TakenCount(), 2u + unsigned(step)) << step;
  }
  EXPECT_EQ(ShownWidth(list), 11);
  EXPECT_EQ(list.Preloader().DecodedCount(), 2u + 6u);
}

TEST_F(PhotoPreloaderTest, AFileChangedOrDeletedAfterPreloadingIsReadAgain) {
  Preload();
  // Another size.
  WriteBmp(dir.Path() / "p1.bmp", 21);
  ASSERT_TRUE(list.NextPhoto());
  EXPECT_EQ(ShownWidth(list), 21);

  // The same size, written later.
  Preload();
  const fs::path p2 = dir.Path() / "p2.bmp";
  const auto written = fs::last_write_time(p2);
  WriteBmp(p2, 12, 'n');
  fs::last_write_time(p2, written + std::chrono::seconds(2));
  ASSERT_TRUE(list.NextPhoto());
  EXPECT_EQ(ShownWidth(list), 12);
  EXPECT_EQ(ShownFill(list), 'n');

  // Gone: no photo at all, not the one decoded before.
  Preload();
  fs::remove(dir.Path() / "p3.bmp");
  ASSERT_TRUE(list.NextPhoto());
  EXPECT_EQ(list.CurrentPhoto(), nullptr);
}

TEST_F(PhotoPreloaderTest, NoPhotoOfAnotherFolderIsShown) {
  // The same names elsewhere, listed by a prefix relative to the current directory.
  const fs::path other = dir.Path() / "other";
  fs::create_directory(other);
  for (int i = 0; i < 5; ++i) WriteBmp(other / ("p" + std::to_string(i) + ".bmp"), 30 + i);
  list.BuildPhotoList("");
  list.ShowFirstPhoto();
  list.PreloadNeighbours();
  list.Preloader().WaitUntilIdle();

  // The current directory changes under the list: p1 now names other/p1.bmp.
  fs::current_path(other);
  ASSERT_TRUE(list.NextPhoto());
  EXPECT_EQ(ShownWidth(list), 31);

  // A rebuilt list drops everything held, even what was decoded from the same names.
  list.PreloadNeighbours();
  list.Preloader().WaitUntilIdle();
  fs::current_path(dir.Path());
  list.BuildPhotoList("");
  EXPECT_EQ(list.Preloader().HeldCount(), 0u);
  list.ShowFirstPhoto();
  EXPECT_EQ(ShownWidth(list), 10);
  ASSERT_TRUE(list.NextPhoto());
  EXPECT_EQ(ShownWidth(list), 11);
}

TEST_F(PhotoPreloaderTest, APhotoPreloadedWithOtherReadingOptionsIsReadAgain) {
  WriteBmp(dir.Path() / "p1.bmp", 11);
  Preload();
  PhotoOptions options = list.Options();
  options.fullColour = true;
  list.SetOptions(options);
  EXPECT_EQ(list.Preloader().DecodedCount(), 2u);
  ASSERT_TRUE(list.NextPhoto());
  EXPECT_EQ(list.Preloader().DecodedCount(), 2u);  // the held one was for the old options
  EXPECT_EQ(list.CurrentPhoto()->Options().fullColour, true);
  EXPECT_EQ(list.Preloader().HeldCount(), 1u);
}

TEST_F(PhotoPreloaderTest, APreloadedPhotoIsReadAsTheListWouldReadIt) {
  // In full colour for a small frame, a JPEG is read reduced, in the background as at once.
  QImage big(2400, 1600, QImage::Format_RGB32);
  big.fill(QColor(40, 90, 160));
  ASSERT_TRUE(big.save(QString::fromStdString((dir.Path() / "p1.jpg").string()), "JPEG"));
  fs::remove(dir.Path() / "p1.bmp");
  list.BuildPhotoList(dir.Text());
  list.SetOptions({.upright = true, .fullColour = true, .fitFrame = {300, 200}});
  list.ShowFirstPhoto();
  Preload();
  ASSERT_TRUE(list.NextPhoto());
  ASSERT_EQ(list.PhotoPath(), dir.Text() + "p1.jpg");
  EXPECT_EQ(list.Preloader().TakenCount(), 1u);
  ASSERT_NE(list.CurrentPhoto(), nullptr);
  EXPECT_EQ(list.CurrentPhoto()->Reduction(), 8);
  EXPECT_EQ(list.CurrentPhoto()->Width(), 300);
}

TEST_F(PhotoPreloaderTest, TwoPhotosNeedOnlyOneNeighbourAndOneNone) {
  for (int i = 2; i < 5; ++i) fs::remove(dir.Path() / ("p" + std::to_string(i) + ".bmp"));
  list.BuildPhotoList(dir.Text());
  list.ShowFirstPhoto();
  Preload();
  EXPECT_EQ(list.Preloader().HeldCount(), 1u);
  fs::remove(dir.Path() / "p1.bmp");
  list.BuildPhotoList(dir.Text());
  list.ShowFirstPhoto();
  Preload();
  EXPECT_EQ(list.Preloader().HeldCount(), 0u);
}

TEST_F(PhotoPreloaderTest, ALargePhotoSteppedToIsPendingUntilTakenAndANewListEndsTheWait) {
  // p1 and p3 are large: a step to one leaves the photo on show while it is decoded in the
  // background.
  BmpFixture large;
  large.width = 700;
  large.height = 600;
  large.bitCount = 24;
  WriteFile(dir.Path() / "p1.bmp", large.File());
  WriteFile(dir.Path() / "p3.bmp", large.File());
  list.BuildPhotoList(dir.Text());
  list.ShowFirstPhoto();
  ASSERT_TRUE(list.StepSoon(1));
  EXPECT_TRUE(list.PhotoPending());
  EXPECT_EQ(list.PhotoIndex(), 1);
  EXPECT_EQ(ShownWidth(list), 10);
  list.Preloader().WaitUntilIdle();
  ASSERT_TRUE(list.PendingPhotoSettled());
  list.FinishPendingPhoto();
  EXPECT_FALSE(list.PhotoPending());
  EXPECT_EQ(ShownWidth(list), 700);

  // Small ones come at once, and a step back past the start wraps around.
  ASSERT_TRUE(list.StepSoon(-1));
  ASSERT_TRUE(list.StepSoon(-1));
  EXPECT_FALSE(list.PhotoPending());
  EXPECT_EQ(ShownWidth(list), 14);

  ASSERT_TRUE(list.StepSoon(-1));
  EXPECT_TRUE(list.PhotoPending());
  EXPECT_EQ(list.PhotoIndex(), 3);
  const fs::path empty = dir.Path() / "empty";
  fs::create_directory(empty);
  list.BuildPhotoList(empty.string() + "/");
  EXPECT_FALSE(list.PhotoPending());
  EXPECT_FALSE(list.PendingPhotoSettled());
}

TEST(PhotoPreloader, NothingIsDecodedAheadWhileMemoryRunsShort) {
  ScopedTempCurrentDir dir;
  WriteBmp(dir.Path() / "a.bmp", 10);
  std::atomic<bool> shortOfMemory = false;
  PhotoPreloader preloader([&] { return shortOfMemory.load(); });
  const PreloadRequest a{(dir.Path() / "a.bmp").string(), 2, {}};
  preloader.Want({a});
  preloader.WaitUntilIdle();
  EXPECT_EQ(preloader.HeldCount(), 1u);

  shortOfMemory = true;
  WriteBmp(dir.Path() / "b.bmp", 11);
  preloader.Want({a, {(dir.Path() / "b.bmp").string(), 2, {}}});
  preloader.WaitUntilIdle();
  EXPECT_EQ(preloader.HeldCount(), 0u);
  EXPECT_EQ(preloader.DecodedCount(), 1u);
  EXPECT_EQ(preloader.Take(a), nullptr);
}

}  // namespace
