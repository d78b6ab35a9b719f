// What the running window shows of a photo that fails: the reader's reason in the notice, a
// photo that ends early shown in part with its damage in the status bar, and the palette memory
// message shown after the paint, once, instead of from inside it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QTest>

#include <filesystem>
#include <random>

#include "app/calendar_app.h"
#include "app/calendar_window.h"
#include "app/layout.h"
#include "app/photo_status.h"
#include "imaging/photo.h"
#include "imaging/photo_drawing.h"
#include "platform/dialogs/message_box.h"
#include "resources/commands.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// A 200 x 200 PNG of noise (so its data runs over many chunks), cut at seven tenths.
std::string CutPng() {
  QImage noise(200, 200, QImage::Format_RGB32);
  std::mt19937 random(3);
  for (int y = 0; y < noise.height(); ++y) {
    for (int x = 0; x < noise.width(); ++x) noise.setPixel(x, y, random() | 0xFF000000u);
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  noise.save(&buffer, "PNG");
  return std::string(bytes.constData(), std::size_t(bytes.size() * 7 / 10));
}

class PhotoFailureWindowTest : public ::testing::Test {
 protected:
  void Start() {
    app.InitMainWindow();
    app.Frame().resize(800, 600);
    app.Frame().show();
    // The first photo is read in the background after the first paint.
    EXPECT_TRUE(QTest::qWaitFor([this] { return !app.Window().Photos().PhotoPending(); }));
    Settle();
  }
  // Runs what the events just handled have posted (zero-time timers among them).
  static void Settle() {
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
  }

  ScopedTempCurrentDir dir;
  MessageBoxRecorder messages;
  CalendarApp app;
};

TEST(PhotoFailureTexts, StatusAndNoticeCarryTheDamageAndTheReason) {
  EXPECT_EQ(PhotoStatusText("cut.png", 2, 9, "/p", true),
            "cut.png, 3 of 9. cut.png is damaged or incomplete.");
  EXPECT_EQ(PhotoStatusText("whole.png", 2, 9, "/p", false), "whole.png, 3 of 9");
  EXPECT_EQ(PhotoNotice(false, "fake.png", 3, "/p", "not a photo"),
            "fake.png could not be read: not a photo.");
  EXPECT_EQ(PhotoNotice(false, "fake.png", 3, "/p", ""), "fake.png could not be read.");
}

TEST_F(PhotoFailureWindowTest, APhotoEndingEarlyIsShownAndTheStatusBarSaysItIsDamaged) {
  WriteFile("cut.png", CutPng());
  Start();
  EXPECT_EQ(app.Frame().StatusText(),
            QStringLiteral("cut.png, 1 of 1. cut.png is damaged or incomplete."));
  EXPECT_EQ(app.Window().PhotoNotice(), "");
  // The decoded top of the photo is on the screen, not the window's grey.
  CalendarWindow& w = app.Window();
  const Rect r = PhotoRect(w.Style(), w.width(), w.height());
  const QImage shown = w.grab().toImage();
  EXPECT_NE(shown.pixel(r.left + r.Width() / 2, r.top + 2), qRgb(192, 192, 192));
}

TEST_F(PhotoFailureWindowTest, AnUnreadablePhotoSaysWhy) {
  WriteFile("fake.png", "GIF89a, not the PNG its name says");
  Start();
  EXPECT_EQ(app.Window().PhotoNotice(), "fake.png could not be read: not a photo.");
}

TEST_F(PhotoFailureWindowTest, ThePaletteMemoryMessageFollowsThePaintOncePerPhoto) {
  for (const char* name : {"a.bmp", "b.bmp"})
    fs::copy_file(fs::path(SOLVENNA_TESTDATA) / "bmp/bmpsuite/g/pal8.bmp", name);
  const ScopedPaletteMemoryFailure noMemory;
  Start();
  ASSERT_EQ(messages.Shown().size(), 1u);
  EXPECT_EQ(messages.Shown()[0].text, kNoPaletteMemoryText);
  EXPECT_EQ(messages.Shown()[0].caption, "Error");
  EXPECT_EQ(messages.Shown()[0].flags, mb::kOk);

  // Repainting the same photo (as closing the message does) does not bring it back.
  app.Window().repaint();
  Settle();
  EXPECT_EQ(messages.Shown().size(), 1u);

  // The next photo's paint opens nothing itself; its message comes once the paint is over.
  messages.Clear();
  app.Frame().ActionFor(cmd::kNextPhoto)->trigger();
  app.Window().repaint();
  EXPECT_TRUE(messages.Shown().empty());
  Settle();
  EXPECT_EQ(messages.Shown().size(), 1u);
}

}  // namespace
