// Pens and text backgrounds on a QImage: where wide solid and inside-frame pens put a
// rectangle's outline and a straight line, and that an opaque text background stays inside
// the text's rectangle.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <string>

#include "platform/drawing/painter_context.h"

namespace {

constexpr QRgb kPaper = 0xFFFFFFFF;
constexpr QRgb kInk = 0xFF0000FF;

QImage Paper() {
  QImage image(60, 60, QImage::Format_RGB32);
  image.fill(kPaper);
  return image;
}

// The rows (or columns) of pixels the pen put across the line through x (or y).
std::string Column(const QImage& image, int x) {
  std::string marks;
  for (int y = 0; y < image.height(); ++y) marks += image.pixel(x, y) == kInk ? '#' : '.';
  return marks;
}

std::string Row(const QImage& image, int y) {
  std::string marks;
  for (int x = 0; x < image.width(); ++x) marks += image.pixel(x, y) == kInk ? '#' : '.';
  return marks;
}

// Positions of the marks in a line of marks.
std::vector<int> Marked(const std::string& marks) {
  std::vector<int> at;
  for (int i = 0; i < int(marks.size()); ++i) {
    if (marks[std::size_t(i)] == '#') at.push_back(i);
  }
  return at;
}

QImage DrawRectangle(PenStyle style, int width, const Rect& rect) {
  QImage image = Paper();
  QPainter painter(&image);
  PainterContext dc(painter);
  dc.SelectPen({style, width, kBlue});
  dc.SelectBrush({true, kWhite});
  dc.Rectangle(rect);
  return image;
}

TEST(PainterPen, SolidPenIsCentredOnTheOutlineAndInsideFrameStaysInside) {
  struct Case {
    PenStyle style;
    int width;
    std::vector<int> acrossTop;  // rows marked in the column x = 30
  };
  // Rectangle (10, 20, 40, 50): outline rows 20 and 49, columns 10 and 39.
  const Case cases[] = {
      {PenStyle::Solid, 1, {20, 49}},
      {PenStyle::Solid, 2, {19, 20, 48, 49}},
      {PenStyle::Solid, 3, {19, 20, 21, 48, 49, 50}},
      {PenStyle::Solid, 8, {16, 17, 18, 19, 20, 21, 22, 23, 45, 46, 47, 48, 49, 50, 51, 52}},
      {PenStyle::InsideFrame, 2, {20, 21, 48, 49}},
      {PenStyle::InsideFrame, 3, {20, 21, 22, 47, 48, 49}},
  };
  for (const auto& c : cases) {
    const QImage image = DrawRectangle(c.style, c.width, {10, 20, 40, 50});
    EXPECT_EQ(Marked(Column(image, 30)), c.acrossTop) << c.width;
    // The vertical edges follow the same rule, shifted to the columns 10 and 39.
    std::vector<int> across;
    for (int y : c.acrossTop) across.push_back(y - 10);
    EXPECT_EQ(Marked(Row(image, 35)), across) << c.width;
    // The corners are closed: the top band runs the whole way across, and as far beyond the
    // outline's corner columns as the side bands reach.
    const int topRow = c.acrossTop.front();
    const int expected = c.style == PenStyle::Solid ? 29 + c.width : 30;
    EXPECT_EQ(int(Marked(Row(image, topRow)).size()), expected) << c.width;
  }
}

TEST(PainterPen, NeighbourCellsShareOneLine) {
  // Cells (10..31) and (30..51) share column 30, as the month grid's cells do.
  QImage image = Paper();
  QPainter painter(&image);
  PainterContext dc(painter);
  dc.SelectPen({PenStyle::Solid, 2, kBlue});
  dc.SelectBrush({true, kWhite});
  dc.Rectangle({10, 10, 31, 40});
  dc.Rectangle({30, 10, 51, 40});
  painter.end();
  EXPECT_EQ(Marked(Row(image, 25)), (std::vector<int>{9, 10, 29, 30, 49, 50}));
}

TEST(PainterPen, StraightWideLinesAreCentredWithSquareEnds) {
  QImage image = Paper();
  QPainter painter(&image);
  PainterContext dc(painter);
  dc.SelectPen({PenStyle::Solid, 4, kBlue});
  dc.MoveTo(10, 30);
  dc.LineTo(40, 30);  // the end point 40 is not drawn
  painter.end();
  EXPECT_EQ(Marked(Column(image, 20)), (std::vector<int>{28, 29, 30, 31}));
  const auto row = Marked(Row(image, 30));
  ASSERT_FALSE(row.empty());
  EXPECT_EQ(row.front(), 8);
  EXPECT_EQ(row.back(), 39 + 1);
}

TEST(PainterPen, OpaqueTextBackgroundIsClippedToItsRectangle) {
  // A line under the text's rectangle survives a text too tall for it; with kNoClip it does not.
  for (const bool noClip : {false, true}) {
    QImage image = Paper();
    QPainter painter(&image);
    PainterContext dc(painter);
    dc.SelectPen({PenStyle::Solid, 1, kBlue});
    dc.MoveTo(0, 14);
    dc.LineTo(60, 14);
    dc.SelectFont({"Helv", 30});
    dc.SetBkMode(BkMode::Opaque);
    dc.SetBkColor(kWhite);
    Rect box{0, 0, 60, 14};
    dc.DrawText("12", box, dt::kLeft | dt::kTop | dt::kSingleLine | (noClip ? dt::kNoClip : 0));
    painter.end();
    const int inked = int(Marked(Row(image, 14)).size());
    if (noClip) {
      EXPECT_LT(inked, 50);
    } else {
      EXPECT_EQ(inked, 60);
    }
  }
}

}  // namespace
