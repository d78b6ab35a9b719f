// What the window tells the user: the status text of the photo on show, the notice in the
// photo's place, and both as the running program shows them.
#include "app/photo_status.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEnterEvent>
#include <QImage>
#include <QStatusBar>
#include <QToolButton>

#include <filesystem>

#include "app/calendar_app.h"
#include "app/calendar_window.h"
#include "app/layout.h"
#include "app/window_painting.h"
#include "platform/dialogs/message_box.h"
#include "platform/drawing/recording_context.h"
#include "resources/commands.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// The index counts from zero and the text from one, so index 119 of 120 reads "120 of 120". A
// count of 0 selects the folder sentence instead; the index is also 0 in that row, so the index
// alone cannot tell an empty list from the first photo.
TEST(PhotoStatus, TextAtTheFirstLastAndOnlyPhotoAndInAnEmptyFolder) {
  struct Case {
    const char* name;
    int index, count;
    const char* text;
  } cases[] = {
      {"alpine-lake.jpg", 0, 120, "alpine-lake.jpg, 1 of 120"},
      {"zebra.gif", 119, 120, "zebra.gif, 120 of 120"},
      {"only.bmp", 0, 1, "only.bmp, 1 of 1"},
      {"", 0, 0, "No photos in /home/ann/Pictures"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PhotoStatusText(c.name, c.index, c.count, "/home/ann/Pictures"), c.text) << c.text;
  }
}

// One closing slash is dropped for display, but the root keeps its own, since without it nothing
// would be left to show. The start folder used for an empty name goes through the same trimming:
// "/start/" becomes "/start".
TEST(PhotoStatus, FolderIsShownWithoutItsClosingSlashAndTheStartFolderStandsForAnEmptyOne) {
  EXPECT_EQ(ShownFolder("/home/ann/Pictures/", "/start/"), "/home/ann/Pictures");
  EXPECT_EQ(ShownFolder("", "/start/"), "/start");
  EXPECT_EQ(ShownFolder("/", "/start/"), "/");
}

// A loaded photo wins over everything else and gives an empty notice. Without one, the count picks
// the wording: 0 gives the advice to choose a folder, 3 gives the name of the file that failed.
TEST(PhotoStatus, NoticeOnlyWithoutAPhoto) {
  EXPECT_EQ(PhotoNotice(true, "a.jpg", 3, "/p"), "");
  EXPECT_EQ(PhotoNotice(false, "", 0, "/p"), "No photos in /p. Choose Dir to pick a folder.");
  EXPECT_EQ(PhotoNotice(false, "broken.jpg", 3, "/p"), "broken.jpg could not be read.");
}

TEST(PhotoStatus, NoticeIsDrawnCentredInThePhotoPlaceOfTheStyle) {
  for (int style : {1, 2, 3, 4, 5}) {
    // No photo is passed in either case, so the notice has to be drawn whether or not the paint
    // data says that photos are listed.
    for (const bool listed : {false, true}) {
      RecordingContext dc({640, 400});
      PaintCalendarWindow(dc, {{640, 400}, LayoutStyleNumbered(style), PhotoFormat::Fit, listed,
                               nullptr, "", "No photos here."});
      std::vector<DrawCall> notices;
      for (const DrawCall& c : dc.CallsNamed("DrawText")) {
        // With kCalcRect, DrawText only measures, so such calls are left out and exactly one real
        // drawing call must remain. args[4] holds the flags; args[0] to args[3] are the
        // rectangle's left, top, right and bottom.
        if (c.text == "No photos here." && !(c.args[4] & dt::kCalcRect)) notices.push_back(c);
      }
      ASSERT_EQ(notices.size(), 1u) << style;
      const Rect photo = PhotoRect(LayoutStyleNumbered(style), 640, 400);
      EXPECT_EQ(notices[0].args[0], photo.left + 10);
      EXPECT_EQ(notices[0].args[2], photo.right - 10);
      // Text set at the top of the frame would fail here: its rectangle has to begin more than a
      // quarter of the way down the photo's place.
      EXPECT_GT(notices[0].args[1], photo.top + photo.Height() / 4) << style;
      EXPECT_TRUE(notices[0].args[4] & dt::kWordBreak);
      EXPECT_EQ(dc.CallsNamed("SetBkMode").at(0).args[0], int(BkMode::Transparent));
    }
  }
}

// The running program, as its user sees it.
class PhotoStatusWindowTest : public ::testing::Test {
 protected:
  // Test photos have to be in the folder before this call, because setting up the window also
  // lists them. The events are processed so that showing and resizing have taken effect before
  // anything is checked.
  void Start() {
    app.InitMainWindow();
    app.Frame().resize(800, 600);
    app.Frame().show();
    QApplication::processEvents();
  }
  QImage PhotoArea() {
    CalendarWindow& w = app.Window();
    const Rect r = PhotoRect(w.Style(), w.width(), w.height());
    return w.grab().toImage().copy(r.left, r.top, r.Width(), r.Height());
  }
  // Each pixel with a grey value below 100 adds one, which is how the tests detect text without
  // reading it. qGray weighs the channels, so a pure red pixel (87) counts as dark too.
  static int DarkPixels(const QImage& image) {
    int dark = 0;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) dark += qGray(image.pixel(x, y)) < 100;
    }
    return dark;
  }

  // Declaration order matters: the temporary folder becomes current and the recorder is in place
  // before the app is built, and the app is destroyed before either of them.
  ScopedTempCurrentDir dir;
  MessageBoxRecorder messages;
  CalendarApp app;
};

TEST_F(PhotoStatusWindowTest, StatusBarNamesThePhotoAndItsPlaceWhenNoHintIsShown) {
  for (const char* name : {"a.bmp", "b.bmp"}) {
    fs::copy_file(fs::path(SOLVENNA_TESTDATA) / "bmp/bmpsuite/g/rgb24.bmp", name);
  }
  Start();
  FrameWindow& frame = app.Frame();
  EXPECT_EQ(frame.StatusText(), QStringLiteral("a.bmp, 1 of 2"));
  frame.ActionFor(cmd::kNextPhoto)->trigger();
  EXPECT_EQ(frame.StatusText(), QStringLiteral("b.bmp, 2 of 2"));
  // The step from the last photo wraps to the first.
  frame.ActionFor(cmd::kNextPhoto)->trigger();
  EXPECT_EQ(frame.StatusText(), QStringLiteral("a.bmp, 1 of 2"));

  QWidget* label = frame.statusBar()->findChild<QLabel*>();
  ASSERT_NE(label, nullptr);
  EXPECT_TRUE(label->isVisible());
  // The event is sent straight to the button, so the test does not depend on where the real
  // pointer is.
  QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
  QApplication::sendEvent(frame.ButtonFor(cmd::kNextPhoto), &enter);
  EXPECT_EQ(frame.statusBar()->currentMessage(), QStringLiteral("Next Photo"));
  // QStatusBar hides its ordinary widgets while a temporary message is up, so the photo's text
  // gives way to the hint and returns once the message is cleared.
  EXPECT_FALSE(label->isVisible());
  frame.statusBar()->clearMessage();
  EXPECT_TRUE(label->isVisible());
}

TEST_F(PhotoStatusWindowTest, ButtonsShowTheirHintsAsTooltips) {
  Start();
  for (const int command : {cmd::kPreviousPhoto, cmd::kNextPhoto, cmd::kStyleClockCalendar,
                            cmd::kStyleCalendarCorner, cmd::kStyleCalendarSchedule,
                            cmd::kFormatOriginal, cmd::kFormatFit, cmd::kAddSchedule,
                            cmd::kDeleteSchedule}) {
    QWidget* button = app.Frame().ButtonFor(command);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->toolTip(), app.Frame().ActionFor(command)->statusTip()) << command;
    // Two empty strings would also pass the comparison above, so the hint must have some text.
    EXPECT_FALSE(button->toolTip().isEmpty()) << command;
  }
}

TEST_F(PhotoStatusWindowTest, AnEmptyFolderSaysSoInThePhotoPlace) {
  Start();
  const QString folder = QString::fromStdString(dir.Path().string());
  EXPECT_EQ(app.Frame().StatusText(), QStringLiteral("No photos in ") + folder);
  EXPECT_EQ(app.Window().PhotoNotice(),
            "No photos in " + dir.Path().string() + ". Choose Dir to pick a folder.");
  const QImage area = PhotoArea();
  EXPECT_GT(DarkPixels(area), 20);
  // The text stands on the window's grey, with no box of its own.
  int white = 0;
  for (int y = 0; y < area.height(); ++y) {
    // qRgb sets full alpha and the comparison covers all four channels, so only opaque pure white
    // is counted.
    for (int x = 0; x < area.width(); ++x) white += area.pixel(x, y) == qRgb(255, 255, 255);
  }
  EXPECT_EQ(white, 0);
}

TEST_F(PhotoStatusWindowTest, AnUnreadablePhotoSaysItsNameCouldNotBeRead) {
  // The name sorts before good.bmp, so the unreadable file is the one on show at the start, and a
  // single Next reaches the readable one.
  WriteFile("broken.jpg", "not a photo");
  fs::copy_file(fs::path(SOLVENNA_TESTDATA) / "bmp/bmpsuite/g/rgb24.bmp", "good.bmp");
  Start();
  EXPECT_TRUE(app.Window().PhotoNotice().starts_with("broken.jpg could not be read"))
      << app.Window().PhotoNotice();
  const int withNotice = DarkPixels(PhotoArea());
  EXPECT_GT(withNotice, 20);
  app.Frame().ActionFor(cmd::kNextPhoto)->trigger();
  EXPECT_EQ(app.Window().PhotoNotice(), "");
  EXPECT_EQ(app.Frame().StatusText(), QStringLiteral("good.bmp, 2 of 2"));
}

}  // namespace
