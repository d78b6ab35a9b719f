// One-pixel slanted lines on a QImage: the start point drawn, the end point not, one pixel for
// each step along the longer axis, in every direction.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "platform/drawing/painter_context.h"

namespace {

TEST(PainterLine, ASlantedLineHasItsStartAndOnePixelPerStepButNotItsEnd) {
  for (auto [dx, dy] : {std::pair{10, 10}, {-10, 10}, {10, -10}, {-10, -10}, {10, 4}, {-4, 10},
                        {-10, -3}, {3, -10}}) {
    QImage image(60, 60, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
      QPainter painter(&image);
      PainterContext dc(painter);
      dc.SelectPen({PenStyle::Solid, 1, 0x000000});
      dc.MoveTo(30, 30);
      dc.LineTo(30 + dx, 30 + dy);
    }
    SCOPED_TRACE(testing::Message() << dx << "," << dy);
    int drawn = 0;
    for (int y = 0; y < 60; ++y) {
      for (int x = 0; x < 60; ++x) drawn += image.pixel(x, y) != qRgb(255, 255, 255);
    }
    EXPECT_NE(image.pixel(30, 30), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(30 + dx, 30 + dy), qRgb(255, 255, 255));
    EXPECT_EQ(drawn, std::max(std::abs(dx), std::abs(dy)));
  }
}

}  // namespace
