// The clock's face as the user sees it: its numerals evenly set around the dial, with room
// between neighbours, in the bitmap resource and in the finer face of high-resolution screens.
#include "app/clock_face.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "platform/drawing/bitmap_resource.h"
#include "resources/resource_init.h"

namespace {

// The ink boxes of the numerals in a face drawn at scale device pixels per face unit: the
// navy pixels inside the ring of hour marks, each taken to the numeral of the nearest hour.
std::array<QRect, 12> NumeralInk(const QImage& face, int scale) {
  std::array<QRect, 12> boxes{};
  const double centre = 63.5 * scale + (scale - 1) / 2.0;
  for (int y = 0; y < face.height(); ++y) {
    for (int x = 0; x < face.width(); ++x) {
      const QColor c = face.pixelColor(x, y);
      if (c.blue() < 90 || c.red() > 90 || c.green() > 90) continue;
      const double dx = x - centre, dy = centre - y;
      const double radius = std::hypot(dx, dy) / scale;
      if (radius > 43 || radius < 20) continue;
      double hour = std::atan2(dx, dy) / (M_PI / 6.0);
      if (hour <= 0.5) hour += 12;
      const int nearest = int(std::lround(hour));
      boxes[std::size_t(nearest - 1)] |= QRect(x, y, 1, 1);
    }
  }
  return boxes;
}

double Gap(const QRect& a, const QRect& b) {
  const int dx = std::max({0, b.left() - a.right() - 1, a.left() - b.right() - 1});
  const int dy = std::max({0, b.top() - a.bottom() - 1, a.top() - b.bottom() - 1});
  return std::hypot(dx, dy);
}

TEST(ClockFace, NumeralsAreSetEvenlyWithRoomBetweenNeighboursAtEveryScale) {
  InitResources();
  struct Case {
    const char* name;
    QImage face;
    int scale;
  };
  const Case cases[] = {
      {"resource", LoadBitmapResource("clock-face-18").toImage(), 1},
      {"200%", ClockFaceAt(2).toImage(), 2},
      {"300%", ClockFaceAt(3).toImage(), 3},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(c.face.size(), QSize(128, 128) * c.scale) << c.name;
    const std::array<QRect, 12> ink = NumeralInk(c.face, c.scale);
    std::vector<double> gaps;
    for (int hour = 0; hour < 12; ++hour) {
      ASSERT_FALSE(ink[std::size_t(hour)].isEmpty()) << c.name << " numeral " << hour + 1;
      gaps.push_back(Gap(ink[std::size_t(hour)], ink[std::size_t((hour + 1) % 12)]) / c.scale);
    }
    std::vector<double> sorted = gaps;
    std::sort(sorted.begin(), sorted.end());
    const double median = sorted[6];
    // "11" beside "12" and "10" beside "11" keep at least half the room of the rest.
    for (int hour = 0; hour < 12; ++hour) {
      EXPECT_GE(gaps[std::size_t(hour)], median / 2)
          << c.name << ": " << hour + 1 << " and " << (hour + 1) % 12 + 1;
    }
  }
}

}  // namespace
