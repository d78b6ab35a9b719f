// Month drawing on the recording context: title, heading, grid and cell geometry, the day
// numbers drawn, the grey highlight, the fonts and pen, and the small form.
#include "printing/month_drawing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/drawing/drawing_context.h"
#include "platform/drawing/recording_context.h"

namespace {

using Args = std::vector<long long>;

Rect RectOfCall(const DrawCall& c) {
  return {int(c.args[0]), int(c.args[1]), int(c.args[2]), int(c.args[3])};
}

constexpr unsigned kCellFormat = dt::kLeft | dt::kTop | dt::kSingleLine | dt::kNoPrefix;
constexpr unsigned kCentredFormat = dt::kCenter | dt::kSingleLine | dt::kNoPrefix;

// A context whose current font is 50 pixels high, as a 300 dpi printer's default font.
struct MonthFixture {
  RecordingContext dc{{2550, 3300}, {300, 300}};
  MonthFixture() {
    dc.SelectFont({"MS Sans Serif", 50});
    dc.ClearCalls();
  }
  void Draw(int year, int month, const Rect& rect, int highlight = 0, bool small = false) {
    DrawMonth(dc, SetCalendarMonth(std::int16_t(year), month), rect, highlight, small);
  }
  std::vector<DrawCall> TextsWithFormat(unsigned format) const {
    std::vector<DrawCall> found;
    for (const auto& c : dc.CallsNamed("DrawText")) {
      if (c.args[4] == format) found.push_back(c);
    }
    return found;
  }
  // The calls of the drawing itself, from its pen on: the fonts tried for measuring come first.
  std::vector<DrawCall> Drawing() const {
    const auto& calls = dc.Calls();
    auto pen = std::find_if(calls.begin(), calls.end(),
                            [](const DrawCall& c) { return c.op == "SelectPen"; });
    return {pen == calls.begin() ? pen : pen - 1, calls.end()};
  }
  std::vector<DrawCall> FontsDrawn() const {
    std::vector<DrawCall> fonts;
    for (const auto& c : Drawing()) {
      if (c.op == "SelectFont") fonts.push_back(c);
    }
    return fonts;
  }
  std::vector<std::string> DayTexts() const {
    std::vector<std::string> texts;
    for (const auto& c : TextsWithFormat(kCellFormat)) texts.push_back(c.text);
    return texts;
  }
};

TEST(DrawMonth, LargeFormGeometry) {
  MonthFixture f;
  f.Draw(1996, 2, {100, 200, 1500, 1200});
  const auto calls = f.Drawing();

  // Fonts and pen are set up first, then the rectangle is whitened.
  EXPECT_EQ(calls[0], (DrawCall{"SelectFont", {54, kFwBold, 1}, "Marquee Engraved"}));
  EXPECT_EQ(calls[1], (DrawCall{"SelectPen", {Args{0, 2, kBlue}}, ""}));
  EXPECT_EQ(calls[2], (DrawCall{"FillRect", {100, 200, 1500, 1200, kWhite}, ""}));
  EXPECT_EQ(calls[3], (DrawCall{"DrawText", {100, 202, 1500, 1200, kCentredFormat}, "February 1996"}));

  // Title 54 high: the heading starts at 200 + 54 + 2; cells are 1400 / 7 wide.
  const auto headings = f.dc.CallsNamed("DrawText");
  const std::vector<std::string> names = {"Sun", "Mon", "Tues", "Wed", "Thu", "Fri", "Sat"};
  for (int i = 0; i < 7; ++i) {
    const DrawCall& drawn = headings[1 + 2 * i];
    EXPECT_EQ(drawn.text, names[i]);
    EXPECT_EQ(drawn.args, (Args{100 + 200 * i, 256, 300 + 200 * i, 1200, kCentredFormat}));
    EXPECT_EQ(headings[2 + 2 * i].args[4], kCentredFormat | dt::kCalcRect);
  }

  // Heading text 52 high: the grid starts at 256 + 52 + 2, five rows of (1200 - 310) / 5.
  const auto rects = f.dc.CallsNamed("Rectangle");
  ASSERT_EQ(rects.size(), 1u + 29u);
  EXPECT_EQ(rects[0].args, (Args{100, 310, 1501, 1201}));
  EXPECT_EQ(rects[1].args, (Args{900, 310, 1101, 489}));    // the 1st, a Thursday
  EXPECT_EQ(rects[29].args, (Args{900, 1022, 1101, 1201}));  // the 29th
  const auto days = f.TextsWithFormat(kCellFormat);
  EXPECT_EQ(days[0].args, (Args{902, 311, 1101, 489, kCellFormat}));

  // The frame over title and heading, then font and pen restored.
  const std::vector<DrawCall> tail(calls.end() - 7, calls.end());
  EXPECT_EQ(tail[0], (DrawCall{"MoveTo", {100, 200}, ""}));
  EXPECT_EQ(tail[1], (DrawCall{"LineTo", {1500, 200}, ""}));
  EXPECT_EQ(tail[2], (DrawCall{"LineTo", {1500, 310}, ""}));
  EXPECT_EQ(tail[3], (DrawCall{"MoveTo", {100, 200}, ""}));
  EXPECT_EQ(tail[4], (DrawCall{"LineTo", {100, 310}, ""}));
  EXPECT_EQ(tail[5].op, "SelectPen");
  EXPECT_EQ(tail[6], (DrawCall{"SelectFont", {50, kFwNormal, 0}, "MS Sans Serif"}));
  EXPECT_EQ(f.dc.CurrentPen(), Pen{});

  // Everything fits: the fonts keep their designed heights.
  const auto fonts = f.FontsDrawn();
  ASSERT_EQ(fonts.size(), 3u);
  EXPECT_EQ(fonts[1], (DrawCall{"SelectFont", {52, kFwBold, 1}, "Helv"}));
}

TEST(DrawMonth, DayNumbersAreTwoCharactersAndSkipTheChangeover) {
  struct Case {
    int year, month;
    std::vector<std::string> first, last;
    std::size_t count;
  };
  const Case cases[] = {
      {1752, 9, {"1 ", "2 ", "14", "15"}, {"29", "30"}, 19},
      {1996, 2, {"1 ", "2 ", "3 "}, {"28", "29"}, 29},
      {2000, 1, {"1 ", "2 "}, {"30", "31"}, 31},
  };
  for (const auto& c : cases) {
    MonthFixture f;
    f.Draw(c.year, c.month, {0, 0, 1400, 1400});
    const auto texts = f.DayTexts();
    ASSERT_EQ(texts.size(), c.count) << c.year << "-" << c.month;
    EXPECT_TRUE(std::equal(c.first.begin(), c.first.end(), texts.begin())) << c.year;
    EXPECT_TRUE(std::equal(c.last.rbegin(), c.last.rend(), texts.rbegin())) << c.year;
  }
}

TEST(DrawMonth, RowsOfTheGridFollowTheMonth) {
  struct Case {
    int year, month, rows;
  };
  // Rect height 1400: heading ends at 0 + 54 + 2 + 52 + 2 = 110; rows share the rest.
  for (const Case c : {Case{2015, 2, 4}, Case{1996, 2, 5}, Case{2000, 1, 6}, Case{1752, 9, 3}}) {
    MonthFixture f;
    f.Draw(c.year, c.month, {0, 0, 1400, 1400});
    const int rowH = (1400 - 110) / c.rows;
    const auto grid = f.dc.CallsNamed("Rectangle")[0].args;
    EXPECT_EQ(grid, (Args{0, 110, 1401, 110 + c.rows * rowH + 1})) << c.year << "-" << c.month;
    // The last cell sits in the last row.
    const auto cells = f.dc.CallsNamed("Rectangle");
    EXPECT_EQ(cells.back().args[1], 110 + (c.rows - 1) * rowH) << c.year << "-" << c.month;
  }
}

TEST(DrawMonth, HighlightFillsOnlyThatDayGreyInsideItsLines) {
  struct Case {
    int year, month, highlight;
    bool grey;
  };
  const Case cases[] = {
      {1996, 2, 15, true}, {1996, 2, 0, false}, {1996, 9, 31, false}, {1752, 9, 10, false},
      {1752, 9, 14, true},
  };
  for (const auto& c : cases) {
    MonthFixture f;
    f.Draw(c.year, c.month, {100, 200, 1500, 1200}, c.highlight);
    std::vector<DrawCall> grey;
    for (const auto& call : f.dc.CallsNamed("FillRect")) {
      if (call.args[4] == kGrey) grey.push_back(call);
    }
    const auto length = SetCalendarMonth(std::int16_t(c.year), c.month).Length();
    EXPECT_EQ(grey.size(), c.grey ? 1u : 0u) << c.year << "-" << c.month << " " << c.highlight;
    // Every cell is outlined, the grey one too, so that no line of the grid is painted over.
    EXPECT_EQ(f.dc.CallsNamed("Rectangle").size(), std::size_t(1 + length)) << c.highlight;
  }
  // The 15th of February 1996 is in row 2, column 4 (rows of 178 from 310): the grey fills its
  // cell inside the 2-pixel lines, which cover one pixel before each edge pixel and the edge.
  MonthFixture f;
  f.Draw(1996, 2, {100, 200, 1500, 1200}, 15);
  const auto& calls = f.dc.Calls();
  const auto fill = std::find_if(calls.begin(), calls.end(), [](const DrawCall& c) {
    return c.op == "FillRect" && c.args[4] == kGrey;
  });
  ASSERT_NE(fill, calls.end());
  EXPECT_EQ((fill - 1)->op, "Rectangle");
  EXPECT_EQ((fill - 1)->args, (Args{900, 666, 1101, 845}));
  EXPECT_EQ(fill->args, (Args{901, 667, 1099, 843, kGrey}));
  // Its number is drawn without a background box, and the mode is put back after it.
  ASSERT_GE(calls.end() - fill, 4);
  EXPECT_EQ((fill + 1)->op, "SetBkMode");
  EXPECT_EQ((fill + 1)->args, (Args{static_cast<long long>(BkMode::Transparent)}));
  EXPECT_EQ((fill + 2)->text, "15");
  EXPECT_EQ((fill + 3)->op, "SetBkMode");
  EXPECT_NE((fill + 3)->args, (Args{static_cast<long long>(BkMode::Transparent)}));
}

void ExpectTextsFit(const MonthFixture& f, const std::string& what);

TEST(DrawMonth, IsoWeekNumbersLeadTheWeekRows) {
  struct Case {
    int year, month, weekStart;
    std::vector<std::string> weeks;
  };
  const Case cases[] = {
      // January 1, 2027 is a Friday; 2026 has 53 weeks.
      {2027, 1, 1, {"53", "1", "2", "3", "4"}},
      // Weeks from Sunday take the week of their Monday: January 31 leads February 1's week.
      {2027, 1, 0, {"53", "1", "2", "3", "4", "5"}},
      // December 30, 2024 is a Monday of the first week of 2025.
      {2024, 12, 1, {"48", "49", "50", "51", "52", "1"}},
      // January 1, 2021 is a Friday of the last week of 2020, which has 53.
      {2021, 1, 1, {"53", "1", "2", "3", "4"}},
  };
  constexpr unsigned kWeekFormat = dt::kRight | dt::kTop | dt::kSingleLine | dt::kNoPrefix;
  for (const auto& c : cases) {
    MonthFixture f;
    MonthOptions options;
    options.weekNumbers = true;
    const Rect rect{0, 0, 1500, 1200};
    DrawMonth(f.dc, SetCalendarMonth(std::int16_t(c.year), c.month, c.weekStart), rect, 0, false,
              options);
    std::vector<std::string> weeks;
    for (const auto& t : f.TextsWithFormat(kWeekFormat)) {
      weeks.push_back(t.text);
      EXPECT_LT(t.args[2], f.dc.CallsNamed("Rectangle")[0].args[0]);  // left of the grid
    }
    EXPECT_EQ(weeks, c.weeks) << c.year << "-" << c.month << " from " << c.weekStart;
    ExpectTextsFit(f, "with week numbers");
  }
}

TEST(DrawMonth, MarkedDaysCarryAMarkInTheirTopRightCorner) {
  MonthFixture f;
  MonthOptions options;
  options.markedDays = {3, 15, 40};
  DrawMonth(f.dc, SetCalendarMonth(1996, 2), {100, 200, 1500, 1200}, 15, false, options);
  std::vector<Rect> marks;
  for (const auto& c : f.dc.CallsNamed("FillRect")) {
    if (c.args[4] == kBlue) marks.push_back(RectOfCall(c));
  }
  // Day 3 is in row 0, column 6; day 15 (grey too) in row 2, column 4.
  ASSERT_EQ(marks.size(), 2u);
  EXPECT_EQ(marks[0].right, 1499);
  EXPECT_EQ(marks[0].top, 311);
  EXPECT_GT(marks[0].Width(), 10);
  EXPECT_EQ(marks[0].Width(), marks[0].Height());
  EXPECT_EQ(marks[1].right, 1099);
  EXPECT_EQ(marks[1].top, 667);
}

TEST(DrawMonth, SmallFormHasNameOnlyAndOneLetterWeekdays) {
  MonthFixture f;
  f.Draw(1996, 3, {0, 0, 700, 600}, 0, true);
  const auto fonts = f.FontsDrawn();
  EXPECT_EQ(fonts[0].args, (Args{42, kFwBold, 1}));
  EXPECT_EQ(fonts[1].args, (Args{46, kFwBold, 1}));
  const auto centred = f.TextsWithFormat(kCentredFormat);
  std::vector<std::string> texts;
  for (const auto& c : centred) texts.push_back(c.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"March", "S", "M", "T", "W", "T", "F", "S"}));
}

TEST(DrawMonth, GridDependsOnTheMonthAloneNotOnTheDay) {
  MonthFixture a, b;
  a.Draw(1996, 2, {100, 200, 1500, 1200}, 3);
  b.Draw(1996, 2, {100, 200, 1500, 1200}, 20);
  EXPECT_EQ(a.dc.CallsNamed("Rectangle")[0], b.dc.CallsNamed("Rectangle")[0]);
  EXPECT_EQ(a.DayTexts(), b.DayTexts());
}

TEST(DrawMonth, LinesAndGapsFollowTheResolution) {
  struct Case {
    int dpi;
    int pen, gap, dayLeft, dayTop;
  };
  // Designed at 300 dpi: pen 2, gaps 2, day number 2 right and 1 down; never below one pixel,
  // and a day number always clear of the half of the line inside its cell.
  const Case cases[] = {
      {72, 1, 1, 1, 1}, {150, 1, 1, 1, 1}, {300, 2, 2, 2, 1}, {600, 4, 4, 4, 2}, {1200, 8, 8, 8, 4},
  };
  for (const auto& c : cases) {
    RecordingContext dc{{10200, 13200}, {c.dpi, c.dpi}};
    dc.SelectFont({"MS Sans Serif", 50 * c.dpi / 300});
    const Rect rect{0, 0, 1400 * c.dpi / 300, 1000 * c.dpi / 300};
    DrawMonth(dc, SetCalendarMonth(1996, 2), rect, 0, false);
    const auto pens = dc.CallsNamed("SelectPen");
    EXPECT_EQ(pens[0].args, (Args{0, c.pen, kBlue})) << c.dpi;
    const auto texts = dc.CallsNamed("DrawText");
    EXPECT_EQ(texts[0].args[1], c.gap) << c.dpi;  // the title
    const auto cells = dc.CallsNamed("Rectangle");
    const auto day = std::find_if(texts.begin(), texts.end(),
                                  [](const DrawCall& t) { return t.text == "1 "; });
    ASSERT_NE(day, texts.end());
    EXPECT_EQ(day->args[0] - cells[1].args[0], c.dayLeft) << c.dpi;
    EXPECT_EQ(day->args[1] - cells[1].args[1], c.dayTop) << c.dpi;
  }
}

// Every text of the month inside its place, in the recording model (a character is half its
// cell height wide): the title between the frame's sides, each weekday in its column, each
// day number clear of its cell's lines.
void ExpectTextsFit(const MonthFixture& f, const std::string& what) {
  int height = 0;
  int pen = 1;
  Rect cell, frame;
  bool gridSeen = false;
  for (const auto& c : f.Drawing()) {
    if (c.op == "SelectFont") height = int(c.args[0]);
    if (c.op == "SelectPen") pen = int(c.args[1]);
    if (c.op == "FillRect" && c.args[4] == kWhite) frame = RectOfCall(c);
    if (c.op == "Rectangle") {
      cell = RectOfCall(c);
      gridSeen = true;
    }
    if (c.op != "DrawText" || (c.args[4] & dt::kCalcRect)) continue;
    const int width = int(c.text.size()) * std::max(1, height / 2);
    const Rect text{int(c.args[0]), int(c.args[1]), 0, 0};
    if (!gridSeen) {
      EXPECT_LE(width, frame.Width() - pen) << what << ": " << c.text;
      continue;
    }
    if (c.args[4] != kCellFormat) continue;
    EXPECT_LE(text.left + width, cell.right - 1 - pen / 2) << what << ": day " << c.text;
    EXPECT_LE(text.top + height, cell.bottom - 1 - pen / 2) << what << ": day " << c.text;
    EXPECT_GE(text.top, cell.top + (pen - pen / 2)) << what << ": day " << c.text;
  }
  ASSERT_TRUE(gridSeen) << what;
}

TEST(DrawMonth, FontsShrinkUntilTheirTextsFit) {
  struct Case {
    const char* what;
    int year, month;
    Rect rect;
    bool small;
    bool shrunk;
  };
  const Case cases[] = {
      {"room enough", 1996, 2, {0, 0, 1400, 1400}, false, false},
      {"narrow", 1752, 9, {0, 0, 300, 2000}, false, true},
      {"low, six rows", 2000, 1, {0, 0, 1400, 250}, false, true},
      {"small month on a small page", 2000, 1, {25, 300, 330, 560}, true, true},
      {"no room at all", 2000, 1, {0, 0, 70, 10}, true, true},
  };
  for (const auto& c : cases) {
    MonthFixture f;
    f.Draw(c.year, c.month, c.rect, 15, c.small);
    const auto fonts = f.FontsDrawn();
    ASSERT_EQ(fonts.size(), 3u) << c.what;
    const int designed = c.small ? 46 : 52;
    EXPECT_EQ(fonts[1].args[0] < designed, c.shrunk) << c.what;
    EXPECT_GE(fonts[0].args[0], 1) << c.what;
    EXPECT_GE(fonts[1].args[0], 1) << c.what;
    if (std::string(c.what) != "no room at all") ExpectTextsFit(f, c.what);
  }
}

}  // namespace
