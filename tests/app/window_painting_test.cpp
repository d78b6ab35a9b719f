// Painting of the main window on the recording context: frame lines, time text, photo place.
#include "app/window_painting.h"

#include <gtest/gtest.h>

#include "imaging/photo_factory.h"
#include "imaging/photo_kind.h"
#include <QImage>
#include <QPainter>

#include "platform/drawing/painter_context.h"
#include "platform/drawing/recording_context.h"

namespace {

// Checks what PaintCalendarWindow draws in a 640 x 400 window, mostly from the calls a
// RecordingContext took down. LoadedPhoto supplies a real bitmap, and Lines picks out the pen and
// line calls in their order, so that a frame can be compared as a sequence. The last test paints
// on a QImage through a PainterContext instead and looks at single pixels.
std::unique_ptr<TPhoto> LoadedPhoto() {
  auto photo = CreatePhoto(kPhotoBmp);
  const std::string path = std::string(SOLVENNA_TESTDATA) + "/bmp/bmpsuite/g/rgb24.bmp";
  // EXPECT and not ASSERT, because gtest's ASSERT macros need a function that returns void.
  EXPECT_NE(photo->Load(path.c_str()), 0);
  return photo;
}

std::vector<DrawCall> Lines(const RecordingContext& dc) {
  std::vector<DrawCall> lines;
  for (const auto& c : dc.Calls()) {
    // Pen changes are kept because a line's colour is that of the last SelectPen before it.
    if (c.op == "MoveTo" || c.op == "LineTo" || c.op == "SelectPen") lines.push_back(c);
  }
  return lines;
}

TEST(WindowPainting, FramedStylesDrawWhiteThenGreyLinesBeforeThePhoto) {
  auto photo = LoadedPhoto();
  for (int style : {2, 4}) {
    RecordingContext dc({640, 400});
    PaintCalendarWindow(dc, {{640, 400}, LayoutStyleNumbered(style), PhotoFormat::Fit, true,
                             photo.get(), "09:30AM"});
    const std::vector<DrawCall> lines = Lines(dc);
    // Must stop the test when it fails, as begin() + 7 below would pass the end of a shorter list.
    ASSERT_GE(lines.size(), 7u);
    // One path around the frame: white from the top right corner (315, 5) to the left and down,
    // then grey to the right and back up. There is no second MoveTo, so the position has to
    // outlast the change of pen.
    const std::vector<DrawCall> expected{
        {"SelectPen", {0, 1, 0xFFFFFF}, ""}, {"MoveTo", {315, 5}, ""}, {"LineTo", {5, 5}, ""},
        {"LineTo", {5, 395}, ""},            {"SelectPen", {0, 1, 0x808080}, ""},
        {"LineTo", {315, 395}, ""},          {"LineTo", {315, 5}, ""}};
    EXPECT_EQ(std::vector<DrawCall>(lines.begin(), lines.begin() + 7), expected) << style;
    const auto blits = dc.CallsNamed("StretchDIBits");
    ASSERT_EQ(blits.size(), 1u);
    // These four repeat the frame's corners, (5, 5) and (315, 395).
    EXPECT_EQ(std::vector<long long>(blits[0].args.begin(), blits[0].args.begin() + 4),
              (std::vector<long long>{5, 5, 315, 395}));
    const auto texts = dc.CallsNamed("DrawText");
    // Both styles are given the time, but style 4 alone draws it.
    if (style == 4) {
      ASSERT_EQ(texts.size(), 1u);
      EXPECT_EQ(texts[0].text, "09:30AM");
      EXPECT_EQ(texts[0].args, (std::vector<long long>{325, 185, 420, 200, 0}));
    } else {
      EXPECT_TRUE(texts.empty());
    }
  }
}

TEST(WindowPainting, WholeAreaStylesHaveNoFrameAndOtherStylesNoPhoto) {
  auto photo = LoadedPhoto();
  for (int style : {3, 5}) {
    RecordingContext dc({640, 400});
    PaintCalendarWindow(dc, {{640, 400}, LayoutStyleNumbered(style), PhotoFormat::Original, true,
                             photo.get(), ""});
    EXPECT_TRUE(dc.CallsNamed("LineTo").empty());
    // The Original format comes out as BitBlt, where Fit gave StretchDIBits above.
    const auto blits = dc.CallsNamed("BitBlt");
    ASSERT_EQ(blits.size(), 1u) << style;
    EXPECT_EQ(std::vector<long long>(blits[0].args.begin(), blits[0].args.begin() + 4),
              (std::vector<long long>{0, 0, 640, 400}));
  }
  RecordingContext other({640, 400});
  PaintCalendarWindow(other,
                      {{640, 400}, LayoutStyleNumbered(7), PhotoFormat::Fit, true, photo.get(), ""});
  EXPECT_TRUE(other.Calls().empty());
}

TEST(WindowPainting, NothingUntilAPhotoWasListedAndTheFrameWithoutAPhoto) {
  RecordingContext unlisted({640, 400});
  PaintCalendarWindow(unlisted, {{640, 400}, LayoutStyle::ClockAndCalendar, PhotoFormat::Fit, false,
                                 nullptr, ""});
  EXPECT_TRUE(unlisted.Calls().empty());

  RecordingContext noPhoto({640, 400});
  // Here the flag is true and the photo null: the frame and the time are drawn and the photo is
  // left out.
  PaintCalendarWindow(noPhoto, {{640, 400}, LayoutStyle::CalendarAndSchedule, PhotoFormat::Fit, true,
                                nullptr, "12:00PM"});
  EXPECT_EQ(noPhoto.CallsNamed("LineTo").size(), 4u);
  EXPECT_EQ(noPhoto.CallsNamed("DrawText").size(), 1u);
  EXPECT_TRUE(noPhoto.CallsNamed("StretchDIBits").empty());
}

// Each line includes its start point and excludes its end point, so the four lines meet at the
// corners without a gap: every corner belongs to the line that starts there.
TEST(WindowPainting, FrameLinesCoverEveryPixelFromCornerToCorner) {
  QImage image(640, 400, QImage::Format_RGB32);
  // A background unlike both line colours, so that untouched pixels can be told apart.
  image.fill(QColor(192, 192, 192));
  {
    // The inner block ends the painter before the image is read.
    QPainter painter(&image);
    PainterContext dc(painter);
    PaintCalendarWindow(
        dc, {{640, 400}, LayoutStyle::ClockAndCalendar, PhotoFormat::Fit, true, nullptr, ""});
  }
  const QColor white(255, 255, 255), grey(128, 128, 128), background(192, 192, 192);
  auto at = [&image](int x, int y) { return QColor(image.pixel(x, y)); };
  // The top line starts at x = 315 and stops before 5, so it covers 6 to 315; pixel (5, 5) is the
  // first of the left line.
  for (int x = 6; x <= 315; ++x) ASSERT_EQ(at(x, 5), white) << x;     // top, from the right
  for (int y = 5; y <= 394; ++y) ASSERT_EQ(at(5, y), white) << y;     // left, downwards
  for (int x = 5; x <= 314; ++x) ASSERT_EQ(at(x, 395), grey) << x;    // bottom, to the right
  for (int y = 6; y <= 395; ++y) ASSERT_EQ(at(315, y), grey) << y;    // right, upwards
  // Eight neighbours outside the corners and two inside, which a line too long or too thick would
  // colour.
  for (auto [x, y] : {std::pair{316, 5}, {315, 4}, {4, 5}, {5, 4}, {5, 396}, {4, 395}, {316, 395},
                      {315, 396}, {6, 6}, {314, 394}}) {
    EXPECT_EQ(at(x, y), background) << x << "," << y;
  }
}

}  // namespace
