// A photo in its original form larger than its frame: dragged with the mouse or moved with
// Shift and the arrows to show its other parts, never past its edges, from the top left again
// with each new photo.
#include "app/window_painting.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTest>

#include <string>

#include "app/calendar_window.h"
#include "resources/commands.h"
#include "tests/app/shown_window.h"
#include "fixtures/bmp_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(PanOrigin, StaysWhereTheFrameIsCoveredByThePhoto) {
  struct Case {
    Point wanted;
    Size photo, frame;
    Point expected;
  } cases[] = {
      {{100, 50}, {1200, 900}, {310, 390}, {100, 50}},
      {{-20, -1}, {1200, 900}, {310, 390}, {0, 0}},
      {{5000, 5000}, {1200, 900}, {310, 390}, {890, 510}},
      {{40, 40}, {200, 100}, {310, 390}, {0, 0}},     // smaller than its frame
      {{40, 40}, {310, 900}, {310, 390}, {0, 40}},    // as wide as its frame
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PanOrigin(c.wanted, c.photo, c.frame), c.expected)
        << c.wanted.x << "," << c.wanted.y;
  }
}

// A 1200 x 900 photo whose every pixel tells its place: red and green the low bits of x and
// y, blue their high bits.
void WritePlacePhoto(const std::string& name) {
  BmpFixture bmp;
  bmp.width = 1200;
  bmp.height = -900;  // top-down rows
  bmp.bitCount = 24;
  bmp.rows.resize(bmp.Stride() * 900);
  for (int y = 0; y < 900; ++y) {
    for (int x = 0; x < 1200; ++x) {
      char* p = &bmp.rows[std::size_t(y) * bmp.Stride() + std::size_t(x) * 3];
      p[0] = char(((x >> 8) << 4) | (y >> 8));
      p[1] = char(y & 0xFF);
      p[2] = char(x & 0xFF);
    }
  }
  WriteFile(name, bmp.File());
}

// The photo's pixel shown at the frame's top left (style 2: the frame starts at 5, 5).
QPoint ShownAtFrameCorner(CalendarWindow& window) {
  const QRgb shown = window.grab().toImage().pixel(5, 5);
  return {((qBlue(shown) >> 4) << 8) | qRed(shown), ((qBlue(shown) & 0xF) << 8) | qGreen(shown)};
}

TEST(PhotoPan, AnOriginalPhotoIsDraggedAndMovedWithShiftArrowsWithinItsEdges) {
  ScopedTempCurrentDir dir;
  WritePlacePhoto("a.bmp");
  WritePlacePhoto("b.bmp");
  TextGadget gadget(12);
  auto window = ShownWindow(gadget);
  CalendarWindow& w = *window;
  w.OnCommand(cmd::kFormatOriginal);
  EXPECT_EQ(ShownAtFrameCorner(w), QPoint(0, 0));

  QTest::mousePress(&w, Qt::LeftButton, Qt::NoModifier, QPoint(200, 200));
  QTest::mouseMove(&w, QPoint(100, 150));
  QTest::mouseRelease(&w, Qt::LeftButton, Qt::NoModifier, QPoint(100, 150));
  EXPECT_EQ(ShownAtFrameCorner(w), QPoint(100, 50));

  // Dragged far right and down: no further than the photo's top left edge.
  QTest::mousePress(&w, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
  QTest::mouseMove(&w, QPoint(300, 380));
  QTest::mouseRelease(&w, Qt::LeftButton, Qt::NoModifier, QPoint(300, 380));
  EXPECT_EQ(ShownAtFrameCorner(w), QPoint(0, 0));

  // Shift and the arrows move by an eighth of the 310 x 390 frame, up to the far edges.
  w.setFocus();
  QTest::keyClick(&w, Qt::Key_Right, Qt::ShiftModifier);
  QTest::keyClick(&w, Qt::Key_Down, Qt::ShiftModifier);
  EXPECT_EQ(ShownAtFrameCorner(w), QPoint(38, 48));
  for (int i = 0; i < 40; ++i) QTest::keyClick(&w, Qt::Key_Right, Qt::ShiftModifier);
  EXPECT_EQ(ShownAtFrameCorner(w), QPoint(1200 - 310, 48));
  QTest::keyClick(&w, Qt::Key_Left, Qt::ShiftModifier);
  EXPECT_EQ(ShownAtFrameCorner(w), QPoint(1200 - 310 - 38, 48));

  // The next photo starts at its top left, as the photo always did.
  w.NextPhoto();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !w.Photos().PhotoPending(); }));
  EXPECT_EQ(ShownAtFrameCorner(w), QPoint(0, 0));

  // Fitted, a drag moves nothing: the whole photo is in its frame.
  w.OnCommand(cmd::kFormatFit);
  const QImage fitted = w.grab().toImage();
  QTest::mousePress(&w, Qt::LeftButton, Qt::NoModifier, QPoint(200, 200));
  QTest::mouseMove(&w, QPoint(100, 150));
  QTest::mouseRelease(&w, Qt::LeftButton, Qt::NoModifier, QPoint(100, 150));
  EXPECT_EQ(w.grab().toImage(), fitted);
}

}  // namespace
