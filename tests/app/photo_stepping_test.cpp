// Large photos in the main window: the window shows before its first photo is read, and quick
// steps over photos still being read end at the photo the last one asked for, with the window
// painting throughout.
#include "app/calendar_app.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QStatusBar>
#include <QTest>

#include <filesystem>
#include <string>

#include "app/calendar_window.h"
#include "app/photo_list.h"
#include "platform/system/system_clock.h"
#include "fixtures/bmp_fixture.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// A photo of one grey level, large enough to be read in the background.
void WriteLargePhoto(const fs::path& path, int level) {
  BmpFixture bmp;
  bmp.width = 800;
  bmp.height = 600;
  bmp.bitCount = 24;
  bmp.rows = std::string(bmp.Stride() * 600, char(level));
  ASSERT_GE(bmp.File().size(), PhotoList::kLaterFileBytes);
  WriteFile(path, bmp.File());
}

constexpr int kLevels[] = {20, 60, 100, 140, 180};

// The grey level shown in the middle of the photo's frame (style 2: the left half).
int ShownLevel(CalendarWindow& window) {
  return qRed(window.grab().toImage().pixel(window.width() / 4, window.height() / 2));
}

class PhotoSteppingTest : public ::testing::Test {
 protected:
  PhotoSteppingTest() : clock({2026, 12, 22, 10, 0, 0}) {
    for (int i = 0; i < 5; ++i) {
      WriteLargePhoto(dir.Path() / (std::string(1, char('a' + i)) + ".bmp"), kLevels[i]);
    }
  }

  ScopedTempCurrentDir dir;
  ScopedTestClock clock;
};

TEST_F(PhotoSteppingTest, TheWindowShowsBeforeItsFirstPhotoIsReadAndThePhotoFollows) {
  CalendarApp app;
  app.InitMainWindow();
  CalendarWindow& window = app.Window();
  // Set up without reading the photo: the window is painted without it first.
  EXPECT_TRUE(window.Photos().PhotoPending());
  EXPECT_EQ(window.Photos().CurrentPhoto(), nullptr);
  app.Show();
  const QImage first = window.grab().toImage();
  EXPECT_NE(qRed(first.pixel(window.width() / 4, window.height() / 2)), kLevels[0]);

  ASSERT_TRUE(QTest::qWaitFor([&] { return !window.Photos().PhotoPending(); }));
  ASSERT_NE(window.Photos().CurrentPhoto(), nullptr);
  EXPECT_EQ(ShownLevel(window), kLevels[0]);
}

TEST_F(PhotoSteppingTest, QuickStepsEndAtTheLastOnesPhotoWithoutWaitingForTheOnesBetween) {
  CalendarApp app;
  app.InitMainWindow();
  app.Show();
  FrameWindow& frame = app.Frame();
  frame.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
  CalendarWindow& window = app.Window();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window.Photos().PhotoPending(); }));
  ShownLevel(window);  // a paint asks for the neighbours b and e
  window.Photos().Preloader().WaitUntilIdle();
  const std::uint64_t decodedBefore = window.Photos().Preloader().DecodedCount();
  // The photos decoded by the time the last one asked for is shown.
  std::uint64_t decodedWhenShown = 0;
  QObject::connect(&window, &CalendarWindow::StatusTextChanged, [&] {
    if (!window.Photos().PhotoPending() && decodedWhenShown == 0) {
      decodedWhenShown = window.Photos().Preloader().DecodedCount();
    }
  });

  // b is at hand and comes at once; c and d are not, and the keys do not wait for them.
  for (int i = 0; i < 3; ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
  EXPECT_EQ(window.Photos().PhotoIndex(), 3);
  EXPECT_TRUE(window.Photos().PhotoPending());
  // Meanwhile the window paints, with the photo it had and the name of the one coming.
  EXPECT_EQ(ShownLevel(window), kLevels[1]);
  EXPECT_TRUE(frame.StatusText().startsWith(QStringLiteral("d.bmp, 4 of 5")))
      << frame.StatusText().toStdString();

  ASSERT_TRUE(QTest::qWaitFor([&] { return !window.Photos().PhotoPending(); }));
  EXPECT_EQ(ShownLevel(window), kLevels[3]);
  EXPECT_EQ(window.Photos().PhotoPath(), "d.bmp");
  // d, and at most c, which may have begun before d was asked for.
  EXPECT_LE(decodedWhenShown - decodedBefore, 2u);

  // Back past the start wraps around, as at once.
  for (int i = 0; i < 4; ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window.Photos().PhotoPending(); }));
  EXPECT_EQ(window.Photos().PhotoIndex(), 4);
  EXPECT_EQ(ShownLevel(window), kLevels[4]);
}

TEST_F(PhotoSteppingTest, ALargePhotoThatCannotBeReadEndsItsWaitAndTheNextStepGoesOn) {
  // b is cut short: its last rows are missing, so its reading fails in the background.
  const std::string whole = ReadFile(dir.Path() / "b.bmp");
  WriteFile(dir.Path() / "b.bmp", whole.substr(0, whole.size() - 100000));
  ASSERT_GE(fs::file_size(dir.Path() / "b.bmp"), PhotoList::kLaterFileBytes);
  CalendarApp app;
  app.InitMainWindow();
  app.Show();
  CalendarWindow& window = app.Window();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window.Photos().PhotoPending(); }));

  window.NextPhoto();
  EXPECT_TRUE(QTest::qWaitFor([&] { return !window.Photos().PhotoPending(); }));
  EXPECT_EQ(window.Photos().PhotoPath(), "b.bmp");
  EXPECT_NE(ShownLevel(window), kLevels[0]);
  window.NextPhoto();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window.Photos().PhotoPending(); }));
  EXPECT_EQ(ShownLevel(window), kLevels[2]);
}

}  // namespace
