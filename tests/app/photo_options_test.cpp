// The photo options as the user meets them: their settings keys, the Format popup's checkable
// items, a photo read again in full colour at once, and a fitted photo keeping its proportions
// on the screen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTest>

#include <filesystem>

#include "app/calendar_window.h"
#include "app/settings.h"
#include "platform/system/system_clock.h"
#include "resources/commands.h"
#include "resources/main_menu.h"
#include "resources/resource_init.h"
#include "fixtures/bmp_fixture.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// The temporary current directory keeps the relative file name away from real settings and
// guarantees that the first read finds no file.
TEST(PhotoSettings, KeysTurnTheirOptionsOnAndOff) {
  ScopedTempCurrentDir dir;
  Settings read;
  ReadSettings("solven.ini", read);
  EXPECT_EQ(read.photo, kDefaultPhotoOptions);  // no file

  struct Case {
    const char* file;
    PhotoOptions start, expected;
  };
  // The flags stand in the order of the keys in the first case: orientation, colour, scaling,
  // proportions.
  constexpr PhotoOptions kAllOn{true, true, true, true};
  // Words match in either case, as FULL and Keep show. Another word or an empty value, such as
  // colour=256 or scaling=, turns its option off even when it was on. Orientation goes by its
  // number: 0 is off, and 7x after a blank still ends as on.
  for (const Case& c : {
           Case{"orientation=0\ncolour=FULL\nscaling=smooth\nproportions=Keep\n",
                kDefaultPhotoOptions, {false, true, true, true}},
           Case{"orientation=abc\ncolour=256\nscaling=\nproportions=fit\n", kAllOn,
                {true, false, false, false}},
           Case{"orientation= 7x\n", {}, {true, false, false, false}},
           Case{"style=4\n", kAllOn, kAllOn},  // missing keys keep what is set
       }) {
    WriteFile("solven.ini", std::string("[PHOTO]\n") + c.file);
    Settings settings;
    // The start values must be set before the read, because a key missing from the file leaves its
    // option as it stands.
    settings.photo = c.start;
    ReadSettings("solven.ini", settings);
    EXPECT_EQ(settings.photo, c.expected) << c.file;
  }
}

TEST(PhotoSettings, WrittenKeysReadBackAndLeaveTheRestOfTheFile) {
  ScopedTempCurrentDir dir;
  WriteFile("solven.ini", "[OTHER]\nkey=value\n[PHOTO]\ndir=/p/\n");
  Settings written;
  // Reading first carries dir=/p/ into the settings that are written back.
  ReadSettings("solven.ini", written);
  // Alternating values make a mix-up of two neighbouring options visible.
  written.photo = {false, true, false, true};
  ASSERT_TRUE(WriteSettings("solven.ini", written));
  Settings read;
  ReadSettings("solven.ini", read);
  EXPECT_EQ(read.photo, written.photo);
  // The exact text pins the layout of the file: the foreign section stays in front, dir keeps its
  // place, missing keys are added after it, a new section goes to the end, and the bare line feeds
  // become CR LF.
  EXPECT_EQ(ReadFile("solven.ini"),
            "[OTHER]\r\nkey=value\r\n[PHOTO]\r\ndir=/p/\r\nstyle=2\r\nformat=1\r\nfullscreen=0\r\n"
            "order=sorted\r\nsubfolders=0\r\norientation=0\r\ncolour=full\r\nscaling=fast\r\n"
            "proportions=keep\r\n[CALENDAR]\r\nweekstart=0\r\n");
}

TEST(PhotoOptionItems, FollowASeparatorAtTheEndOfTheFormatPopup) {
  const auto& menu = MainMenu();
  const auto format = std::find_if(menu.begin(), menu.end(),
                                   [](const MenuEntry& e) { return e.text == "&Format"; });
  ASSERT_NE(format, menu.end());
  const auto& items = format->items;
  // Has to stop the test on a wrong count, since the lines below index up to 5.
  ASSERT_EQ(items.size(), 6u);
  EXPECT_EQ(items[0].command, cmd::kFormatOriginal);
  EXPECT_EQ(items[1].command, cmd::kFormatFit);
  EXPECT_TRUE(items[2].separator);
  EXPECT_EQ(items[3].text, "Full colour photos");
  EXPECT_EQ(items[3].command, cmd::kFullColourPhotos);
  EXPECT_EQ(items[4].text, "Smooth scaling");
  EXPECT_EQ(items[4].command, cmd::kSmoothScaling);
  EXPECT_EQ(items[5].text, "Keep proportions");
  EXPECT_EQ(items[5].command, cmd::kKeepProportions);
}

// A 24-bit BMP of one dark grey, 0x202020.
void WriteDarkBmp(const char* name, int width, int height) {
  BmpFixture bmp;
  bmp.width = width;
  bmp.height = height;
  bmp.bitCount = 24;
  // Every byte is 0x20, padding included, so neither the channel order nor the direction of the
  // rows can change the colour.
  bmp.rows = std::string(bmp.Stride() * std::size_t(height), '\x20');
  WriteFile(name, bmp.File());
}

class PhotoOptionsWindowTest : public ::testing::Test {
 protected:
  // The names decide the order of the list: a.bmp is the first photo and b.jpg the second.
  PhotoOptionsWindowTest() : clock({2026, 12, 22, 10, 0, 0}) {
    InitResources();
    // A wide picture: 64 x 16 never fills a 640 x 400 window in proportion.
    WriteDarkBmp("a.bmp", 64, 16);
    fs::copy_file(fs::path(SOLVENNA_TESTDATA) / "jpeg/image-rs/images/iptc.jpg", "b.jpg");
    // The copy takes over the permissions of the test image, which may be read-only. A later test
    // saves another picture over b.jpg and needs to write to it.
    fs::permissions("b.jpg", fs::perms::owner_read | fs::perms::owner_write);
  }

  std::unique_ptr<CalendarWindow> OpenWindow() {
    auto window = std::make_unique<CalendarWindow>(nullptr, &gadget);
    window->SetUp();
    window->resize(640, 400);
    window->show();
    // The first photo is read in the background after the first paint.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window->Photos().PhotoPending(); }));
    return window;
  }

  QImage Shot(CalendarWindow& w) {
    // Handles pending events first, so that the picture shows the effect of the last command.
    QApplication::processEvents();
    return w.grab().toImage().convertToFormat(QImage::Format_RGB32);
  }

  // Declared first, so the directory is already current when the constructor body writes the
  // photos, and it is the last member to go. The gadget, too, outlives the windows that point to
  // it, as those are local to the tests.
  ScopedTempCurrentDir dir;
  ScopedTestClock clock;
  TextGadget gadget{12};
};

TEST_F(PhotoOptionsWindowTest, ItemsAreCheckedAsTheirOptionsAndKeptForTheNextRun) {
  auto w = OpenWindow();
  for (const int command : {cmd::kFullColourPhotos, cmd::kSmoothScaling, cmd::kKeepProportions}) {
    EXPECT_TRUE(w->QueryCommandState(command).enabled) << command;
    EXPECT_FALSE(w->QueryCommandState(command).checked) << command;
    w->OnCommand(command);
    EXPECT_TRUE(w->QueryCommandState(command).checked) << command;
  }
  // Switches one option back off, so the next run has to restore a mixture of on, off and on
  // rather than three equal values.
  w->OnCommand(cmd::kSmoothScaling);
  ASSERT_TRUE(w->CanClose());
  // The first window is gone before the second opens, so the second has to take its options from
  // what was kept.
  w.reset();

  auto again = OpenWindow();
  EXPECT_TRUE(again->QueryCommandState(cmd::kFullColourPhotos).checked);
  EXPECT_FALSE(again->QueryCommandState(cmd::kSmoothScaling).checked);
  EXPECT_TRUE(again->QueryCommandState(cmd::kKeepProportions).checked);
  // This option has no item in the popup, so it must come through the save and the read unchanged.
  EXPECT_TRUE(again->Photos().Options().upright);
}

TEST_F(PhotoOptionsWindowTest, FullColourReadsThePhotoOnShowAgainAtOnce) {
  auto w = OpenWindow();
  w->NextPhoto();
  ASSERT_EQ(w->Photos().PhotoPath(), "b.jpg");
  ASSERT_NE(w->Photos().CurrentPhoto(), nullptr);
  // 256 is the size of the palette; 0, expected below, means a photo without one. The photo is
  // fetched anew after each command, because reading it again may replace the object.
  EXPECT_EQ(w->Photos().CurrentPhoto()->ColorCount(), 256);
  w->OnCommand(cmd::kFullColourPhotos);
  ASSERT_NE(w->Photos().CurrentPhoto(), nullptr);
  EXPECT_EQ(w->Photos().CurrentPhoto()->ColorCount(), 0);
  w->OnCommand(cmd::kFullColourPhotos);
  EXPECT_EQ(w->Photos().CurrentPhoto()->ColorCount(), 256);
}

TEST_F(PhotoOptionsWindowTest, KeepingProportionsShowsTheBackgroundAroundTheFittedPhoto) {
  auto w = OpenWindow();
  // This style gives the photo the whole client area, so the rows below count from the top of the
  // window.
  w->OnCommand(cmd::kStylePhotoOnly);
  const QColor grey(192, 192, 192);
  const QColor photo(0x20, 0x20, 0x20);
  QImage shot = Shot(*w);
  EXPECT_EQ(QColor(shot.pixel(320, 50)), photo);  // stretched over the whole window
  w->OnCommand(cmd::kKeepProportions);
  shot = Shot(*w);
  // 64 x 16 fitted to 640 x 400 is 640 x 160, rows 120 to 279.
  EXPECT_EQ(QColor(shot.pixel(320, 50)), grey);
  // The bars are (400 - 160) / 2 = 120 rows high. Rows 119 and 280 are the background rows next to
  // the photo, 120 and 279 its first and last; columns 0 and 639 show that it reaches the full
  // width.
  EXPECT_EQ(QColor(shot.pixel(320, 119)), grey);
  EXPECT_EQ(QColor(shot.pixel(320, 120)), photo);
  EXPECT_EQ(QColor(shot.pixel(0, 279)), photo);
  EXPECT_EQ(QColor(shot.pixel(639, 280)), grey);
}

TEST_F(PhotoOptionsWindowTest, FullColourReadsFittedJpegsSmallerAndTheFullSizeWhenNeeded) {
  // Leaves b.jpg as the only photo, so it is the one on show when the window opens.
  fs::remove("a.bmp");
  QImage big(2400, 1600, QImage::Format_RGB32);
  big.fill(QColor(10, 120, 200));
  ASSERT_TRUE(big.save("b.jpg", "JPEG"));
  auto w = OpenWindow();
  // Asks for the current photo at each use, since the commands below may replace it and leave a
  // stored pointer dangling.
  const auto shown = [&] { return w->Photos().CurrentPhoto(); };
  ASSERT_NE(shown(), nullptr);
  // Read after the first paint, for its frame: in 256 colours shrunk to the 310 x 390 frame of
  // style 2 (its width rounded up to a bitmap's).
  EXPECT_EQ(shown()->Width(), 312);
  EXPECT_EQ(shown()->Height(), 390);
  EXPECT_EQ(shown()->ColorCount(), 256);
  w->OnCommand(cmd::kFullColourPhotos);
  // The 310 x 390 frame of style 2 is covered by a quarter of the picture.
  ASSERT_NE(shown(), nullptr);
  // A quarter is 600 x 400 and covers the 310 x 390 frame; an eighth, 300 x 200, would not.
  EXPECT_EQ(shown()->Reduction(), 4);
  EXPECT_EQ(shown()->Width(), 600);
  {
    // Printing gets the full 2400 pixels although the window holds a reduced photo. The block ends
    // this object before the next command changes the list.
    const PhotoList::PrintedPhoto printed(w->Photos());
    ASSERT_NE(printed.Get(), nullptr);
    EXPECT_EQ(printed.Get()->Width(), 2400);
    EXPECT_EQ(printed.Get()->ColorCount(), 0);
  }

  w->OnCommand(cmd::kFormatOriginal);
  EXPECT_EQ(shown()->Width(), 2400);
  // With the full size already on show, printing uses that same object instead of a second
  // reading.
  EXPECT_EQ(PhotoList::PrintedPhoto(w->Photos()).Get(), shown());
  w->OnCommand(cmd::kFormatFit);
  EXPECT_EQ(shown()->Width(), 2400);  // the full size still covers the frame
}

TEST_F(PhotoOptionsWindowTest, TheFirstPhotoOfAnySizeFollowsTheWindowsFirstPaint) {
  // At three bytes a pixel these are 8 * 6 * 3 = 144 and 800 * 600 * 3 = 1,440,000 bytes.
  for (const Size size : {Size{8, 6}, Size{800, 600}}) {  // far under a megabyte, and over it
    WriteDarkBmp("a.bmp", size.cx, size.cy);
    // Built here rather than by OpenWindow, which returns only after the photo has been read; the
    // state before the first paint would be missed.
    CalendarWindow w(nullptr, &gadget);
    w.SetUp();
    // Listed at once, shown once the window has been painted.
    EXPECT_TRUE(w.Photos().PhotoListed()) << size.cx;
    EXPECT_TRUE(w.Photos().PhotoPending()) << size.cx;
    EXPECT_EQ(w.Photos().CurrentPhoto(), nullptr) << size.cx;
    w.resize(640, 400);
    w.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.Photos().PhotoPending(); })) << size.cx;
    ASSERT_NE(w.Photos().CurrentPhoto(), nullptr) << size.cx;
    // Unlike the large JPEG above, the BMP keeps its own width, even at 800 pixels in a 310 pixel
    // frame.
    EXPECT_EQ(w.Photos().CurrentPhoto()->Width(), size.cx);
    // The point lies inside the photo rectangle of style 2, which the fitted photo fills even when
    // it is only 8 x 6.
    EXPECT_EQ(QColor(Shot(w).pixel(100, 100)), QColor(0x20, 0x20, 0x20)) << size.cx;
  }
}

}  // namespace
