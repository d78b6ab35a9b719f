// Weeks that start on Monday in the printed months: the month table against QDate for every
// month of many years, the heading and the first day's column as drawn, and the printouts.
#include <gtest/gtest.h>

#include <QDate>

#include "platform/drawing/recording_context.h"
#include "printing/calendar_printout.h"
#include "printing/month_calendar.h"
#include "printing/month_drawing.h"
#include "printing/month_photos.h"
#include "printing/year_printout.h"

namespace {

constexpr unsigned kCellFormat = dt::kLeft | dt::kTop | dt::kSingleLine | dt::kNoPrefix;
constexpr unsigned kCentredFormat = dt::kCenter | dt::kSingleLine | dt::kNoPrefix;

// QDate counts Monday 1 to Sunday 7; the column is the days since the week's first day.
int IndependentColumn(const QDate& first, int weekStart) {
  return weekStart == 1 ? first.dayOfWeek() - 1 : first.dayOfWeek() % 7;
}

TEST(WeekStart, StartColumnAndRowsAgreeWithAnIndependentCalendarForEveryMonth) {
  for (const int weekStart : {0, 1}) {
    for (int year = 1753; year <= 2400; ++year) {
      for (int month = 1; month <= 12; ++month) {
        const MonthCalendar c = SetCalendarMonth(std::int16_t(year), month, weekStart);
        const QDate first(year, month, 1);
        const int column = IndependentColumn(first, weekStart);
        ASSERT_EQ(c.StartColumn(), column) << year << "-" << month << " from " << weekStart;
        ASSERT_EQ(c.Length(), first.daysInMonth()) << year << "-" << month;
        ASSERT_EQ(c.Rows(), (first.daysInMonth() + column + 6) / 7) << year << "-" << month;
      }
    }
  }
}

TEST(WeekStart, MonthsWhoseRowsChangeWithTheFirstDay) {
  struct Case {
    int year, month, weekStart, column, rows;
  } cases[] = {
      {2015, 2, 0, 0, 4},  // February from a Sunday: 4 rows from Sunday, 5 from Monday
      {2015, 2, 1, 6, 5},
      {2021, 2, 1, 0, 4},  // February from a Monday: 4 rows from Monday
      {2021, 2, 0, 1, 5},
      {2026, 3, 1, 6, 6},  // 31 days from a Sunday need 6 rows from Monday
      {1752, 9, 1, 1, 3},  // the calendar change from a Tuesday
      {1752, 9, 0, 2, 3},
      {1996, 2, 7, 4, 5},  // an unknown first day is Sunday
  };
  for (const Case& c : cases) {
    const MonthCalendar m = SetCalendarMonth(std::int16_t(c.year), c.month, c.weekStart);
    EXPECT_EQ(m.StartColumn(), c.column) << c.year << "-" << c.month << " from " << c.weekStart;
    EXPECT_EQ(m.Rows(), c.rows) << c.year << "-" << c.month << " from " << c.weekStart;
  }
}

struct Drawn {
  std::vector<std::string> headings;
  long long firstDayLeft = -1;
  long long gridLeft = -1;
};

Drawn DrawFromMonday(bool small) {
  RecordingContext dc{{2550, 3300}, {300, 300}};
  dc.SelectFont({"MS Sans Serif", 50});
  dc.ClearCalls();
  // March 2026 begins on a Sunday: the last column from Monday.
  DrawMonth(dc, SetCalendarMonth(2026, 3, 1), {0, 0, 700, 600}, 0, small);
  Drawn drawn;
  for (const DrawCall& c : dc.CallsNamed("DrawText")) {
    if (c.args[4] == kCentredFormat) drawn.headings.push_back(c.text);
    if (c.args[4] == kCellFormat && c.text == "1 ") drawn.firstDayLeft = c.args[0];
  }
  drawn.gridLeft = dc.CallsNamed("Rectangle").at(0).args[0];
  return drawn;
}

TEST(WeekStart, DrawnMonthsHeadTheirWeeksWithMondayAndPutTheFirstDayInItsColumn) {
  const Drawn large = DrawFromMonday(false);
  EXPECT_EQ(large.headings, (std::vector<std::string>{"March 2026", "Mon", "Tues", "Wed", "Thu",
                                                      "Fri", "Sat", "Sun"}));
  // Cells are 100 wide; the text starts 2 to the right of the cell's edge.
  EXPECT_EQ(large.firstDayLeft, large.gridLeft + 6 * 100 + 2);
  const Drawn small = DrawFromMonday(true);
  EXPECT_EQ(small.headings,
            (std::vector<std::string>{"March", "M", "T", "W", "T", "F", "S", "S"}));
}

// Draws page 3 (March) of the printout as a job does.
RecordingContext PrintMarch(TPrintout& printout) {
  int a = 0, b = 0, c = 0, d = 0;
  printout.MeasurePage(a, b, c, d);
  RecordingContext dc{{2550, 3300}, {300, 300}};
  printout.PrintPage(printout.IsPrintablePage(3) ? 3 : 1, dc);
  return dc;
}

TEST(WeekStart, EveryPrintoutDrawsItsMonthsFromTheFirstDayItIsGiven) {
  TPrinter printer;
  SamePhotoEveryMonth noPhoto(nullptr);
  for (const int style : {1, 6, 0}) {  // a month page, a year page, a page of a printed year
    CalendarPrintout page("page", {2026, 22, 3}, PrintStyleOf(style == 0 ? 1 : style), nullptr, printer, nullptr);
    YearPrintout year("year", 2026, PrintStyle::kMonthBelow, noPhoto, printer);
    page.SetWeekStart(1);
    year.SetWeekStart(1);
    const RecordingContext dc = style == 0 ? PrintMarch(year) : PrintMarch(page);
    int mondaysFirst = 0, sundaysFirst = 0;
    const auto texts = dc.CallsNamed("DrawText");
    for (std::size_t i = 0; i + 1 < texts.size(); ++i) {
      const bool heading = texts[i].text == "March" || texts[i].text == "March 2026";
      if (heading && (texts[i + 1].text == "M" || texts[i + 1].text == "Mon")) ++mondaysFirst;
      if (heading && (texts[i + 1].text == "S" || texts[i + 1].text == "Sun")) ++sundaysFirst;
    }
    EXPECT_EQ(mondaysFirst, 1) << style;
    EXPECT_EQ(sundaysFirst, 0) << style;
  }
}

}  // namespace
