// Page geometry of the printed calendar: each style's rectangles, the year grid in portrait
// and landscape, the schedule lines that fit, and the schedule line text.
#include "printing/page_layout.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "printing/day_schedule.h"
#include "tests/printing/geometry_printing.h"

namespace {

constexpr PageMetrics kPortrait{2400, 3150, 50, 30};
constexpr PageMetrics kLandscape{3150, 2400, 50, 30};

TEST(PageLayout, RectanglesOfEachStyle) {
  struct Case {
    int style;
    std::optional<Rect> photo, month;
    bool highlight, schedule, year;
  };
  const Case cases[] = {
      {1, Rect{0, 10, 2400, 1575}, Rect{0, 1585, 2400, 3150}, false, false, false},
      {2, Rect{0, 10, 2400, 1575}, Rect{0, 1585, 2400, 3150}, false, false, false},
      {3, Rect{0, 0, 2400, 3150}, Rect{1500, 2363, 2400, 3150}, false, false, false},
      {4, Rect{10, 0, 1190, 3140}, Rect{1210, 0, 2400, 1565}, true, true, false},
      {5, Rect{0, 0, 2400, 3150}, std::nullopt, false, false, false},
      {6, Rect{0, 10, 2400, 1575}, std::nullopt, false, false, true},
      {7, std::nullopt, std::nullopt, false, false, true},
      {0, std::nullopt, std::nullopt, false, false, false},
      {8, std::nullopt, std::nullopt, false, false, false},
      {-1, std::nullopt, std::nullopt, false, false, false},
  };
  for (const auto& c : cases) {
    const PageLayout layout = LayoutCalendarPage(PrintStyleOf(c.style), kPortrait);
    EXPECT_EQ(layout.photo, c.photo) << "style " << c.style;
    EXPECT_EQ(layout.month, c.month) << "style " << c.style;
    EXPECT_EQ(layout.highlightDay, c.highlight) << "style " << c.style;
    EXPECT_EQ(layout.schedule, c.schedule) << "style " << c.style;
    EXPECT_EQ(layout.year, c.year) << "style " << c.style;
  }
}

TEST(PageLayout, AMonthPageOfAYearGivesStyle4sMonthTheWholeRightHalf) {
  const PageLayout layout = LayoutCalendarPage(PrintStyle::kMonthAndSchedule, kPortrait, false);
  EXPECT_EQ(layout.photo, (Rect{10, 0, 1190, 3140}));
  EXPECT_EQ(layout.month, (Rect{1210, 0, 2400, 3140}));
  EXPECT_FALSE(layout.highlightDay);
  EXPECT_FALSE(layout.schedule);
  // Other styles are the same with or without a day.
  for (int style = 0; style <= 7; ++style) {
    if (style == 4) continue;
    const PageLayout day = LayoutCalendarPage(PrintStyleOf(style), kPortrait, true);
    const PageLayout month = LayoutCalendarPage(PrintStyleOf(style), kPortrait, false);
    EXPECT_EQ(day.photo, month.photo) << style;
    EXPECT_EQ(day.month, month.month) << style;
  }
}

TEST(PageLayout, YearGrid) {
  struct Case {
    const char* name;
    int style;
    PageMetrics page;
    int columns, rows;
    Rect title;
    int gridTop;
    Rect january, december;
  };
  // The grid's shape, title and top are those of the classic page; each month is centred in
  // its share of the page, 7 columns and a pixel wide, with gaps of 1.5 widest characters
  // across and a text line down where the page has room for them.
  const Case cases[] = {
      {"style 7 portrait", 7, kPortrait, 3, 4, {0, 60, 2400, 120}, 180,
       {25, 180, 775, 872}, {1625, 2406, 2375, 3098}},
      {"style 6 portrait", 6, kPortrait, 4, 3, {0, 1635, 2400, 1695}, 1755,
       {23, 1755, 577, 2182}, {1823, 2685, 2377, 3112}},
      // 3150 / 4 leaves a margin of 2, split between the page's two sides.
      {"style 6 landscape", 6, kLandscape, 4, 3, {0, 1260, 3150, 1320}, 1380,
       {26, 1380, 762, 1692}, {2387, 2060, 3123, 2372}},
      {"style 7 landscape", 7, kLandscape, 4, 3, {0, 60, 3150, 120}, 180,
       {26, 180, 762, 870}, {2387, 1660, 3123, 2350}},
      // A page whose lower half is taller than wide puts style 6 in 3 columns; on so small a
      // page the gaps shrink to a twelfth of a month's share.
      {"style 6 tall", 6, {1000, 2400, 50, 30}, 3, 4, {0, 1260, 1000, 1320}, 1380,
       {15, 1380, 317, 1614}, {681, 2145, 983, 2379}},
  };
  for (const auto& c : cases) {
    const YearLayout year = LayoutYear(PrintStyleOf(c.style), c.page, 60);
    EXPECT_EQ(year.columns, c.columns) << c.name;
    EXPECT_EQ(year.rows, c.rows) << c.name;
    EXPECT_EQ(year.title, c.title) << c.name;
    EXPECT_EQ(year.gridTop, c.gridTop) << c.name;
    EXPECT_EQ(year.months[0], c.january) << c.name;
    EXPECT_EQ(year.months[11], c.december) << c.name;
  }
}

TEST(PageLayout, YearMonthsRunAcrossThenDown) {
  const YearLayout year = LayoutYear(PrintStyle::kYearOnly, kPortrait, 60);
  EXPECT_EQ(year.months[1].left, 825);   // February beside January
  EXPECT_EQ(year.months[3].top, 922);    // April starts the second row
  EXPECT_EQ(year.months[3].left, 25);
}

TEST(PageLayout, ScheduleLinesStopBeforeThePageEnds) {
  struct Case {
    int entries;
    std::size_t rects;
    Rect last;
  };
  const Case cases[] = {
      {1, 2, {1210, 1635, 2400, 1685}},
      {3, 4, {1210, 1735, 2400, 1785}},
      {30, 31, {1210, 3085, 2400, 3135}},
      {31, 31, {1210, 3085, 2400, 3135}},  // the 31st would end at 3185, below 3150
      {500, 31, {1210, 3085, 2400, 3135}},
  };
  for (const auto& c : cases) {
    const auto lines = ScheduleLineRects(kPortrait, c.entries);
    ASSERT_EQ(lines.size(), c.rects) << c.entries;
    EXPECT_EQ(lines.front(), (Rect{1210, 1585, 2400, 1635})) << c.entries;
    EXPECT_EQ(lines.back(), c.last) << c.entries;
  }
  EXPECT_TRUE(ScheduleLineRects(kPortrait, 0).empty());
}

TEST(ScheduleLineText, JoinsTimeAndTitleAndCutsLongLinesWhole) {
  EXPECT_EQ(ScheduleLineText("14:30PM", "Dentist"), "14:30PM Dentist");
  EXPECT_EQ(ScheduleLineText("09:00AM", ""), "09:00AM ");
  const std::string title79(79, 'x');
  EXPECT_EQ(ScheduleLineText("09:00AM", title79), "09:00AM " + std::string(71, 'x'));
  EXPECT_EQ(ScheduleLineText("", std::string(78, 'y')).size(), 79u);
  // A two-byte character straddling byte 79 is left out whole.
  const std::string title = std::string(70, 'a') + "\xC3\xA9" + "b";  // ... é b
  const std::string line = ScheduleLineText("09:00AM", title);
  EXPECT_EQ(line, "09:00AM " + std::string(70, 'a'));
  const std::string fits = std::string(69, 'a') + "\xC3\xA9";
  EXPECT_EQ(ScheduleLineText("09:00AM", fits), "09:00AM " + fits);
}

}  // namespace
