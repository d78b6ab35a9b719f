// Repeat rules: which days a repeating entry falls on at month ends, in leap years and up to its
// last day, and the day arithmetic beneath them.
#include "schedule/repeat_rule.h"

#include <gtest/gtest.h>

namespace {

// CalendarDate is initialised as year, day, month. This helper takes the usual year, month, day
// and swaps the last two, so the cases below can be read as ordinary dates.
CalendarDate D(int year, int month, int day) {
  return {std::int16_t(year), std::uint8_t(day), std::uint8_t(month)};
}

struct OccurrenceCase {
  const char* what;
  CalendarDate start;
  RepeatRule rule;
  CalendarDate day;
  bool falls;
};

TEST(RepeatRule, FallsOnTheDaysItsKindGivesAndNoOthers) {
  const RepeatRule daily{RepeatKind::kDaily, std::nullopt};
  const RepeatRule weekly{RepeatKind::kWeekly, std::nullopt};
  const RepeatRule monthly{RepeatKind::kMonthly, std::nullopt};
  const RepeatRule yearly{RepeatKind::kYearly, std::nullopt};
  const RepeatRule none{};
  // The end day is inclusive: 10 March still counts and 11 March does not.
  const RepeatRule dailyUntil{RepeatKind::kDaily, D(1996, 3, 10)};
  const OccurrenceCase cases[] = {
      {"the first day of any rule", D(1996, 3, 7), none, D(1996, 3, 7), true},
      {"no rule, another day", D(1996, 3, 7), none, D(1996, 3, 8), false},
      {"daily, before the start", D(1996, 3, 7), daily, D(1996, 3, 6), false},
      {"daily, years later", D(1996, 3, 7), daily, D(2001, 12, 31), true},
      {"daily, the last day", D(1996, 3, 7), dailyUntil, D(1996, 3, 10), true},
      {"daily, after the last day", D(1996, 3, 7), dailyUntil, D(1996, 3, 11), false},
      {"weekly, a week on over a month end", D(1996, 3, 28), weekly, D(1996, 4, 4), true},
      {"weekly, six days on", D(1996, 3, 28), weekly, D(1996, 4, 3), false},
      {"weekly, over a year end", D(1996, 12, 30), weekly, D(1997, 1, 6), true},
      {"monthly, same day", D(1996, 1, 15), monthly, D(1996, 6, 15), true},
      {"monthly, other day", D(1996, 1, 15), monthly, D(1996, 6, 16), false},
      {"monthly 31st, April 30", D(1996, 1, 31), monthly, D(1996, 4, 30), true},
      {"monthly 31st, not April 29", D(1996, 1, 31), monthly, D(1996, 4, 29), false},
      {"monthly 31st, leap February 29", D(1996, 1, 31), monthly, D(1996, 2, 29), true},
      {"monthly 31st, common February 28", D(1997, 1, 31), monthly, D(1997, 2, 28), true},
      {"monthly 30th, not leap February 28", D(1996, 1, 30), monthly, D(1996, 2, 28), false},
      {"monthly 31st, March 31 again", D(1996, 1, 31), monthly, D(1996, 3, 31), true},
      {"yearly Feb 29, common year Feb 28", D(1996, 2, 29), yearly, D(1997, 2, 28), true},
      {"yearly Feb 29, leap year Feb 29", D(1996, 2, 29), yearly, D(2000, 2, 29), true},
      {"yearly Feb 29, not Feb 28 of a leap year", D(1996, 2, 29), yearly, D(2000, 2, 28), false},
      {"yearly Feb 29, not March 1", D(1996, 2, 29), yearly, D(1997, 3, 1), false},
      {"yearly, other month same day", D(1996, 5, 4), yearly, D(1997, 6, 4), false},
      {"an impossible day", D(1996, 1, 31), monthly, D(1996, 2, 31), false},
  };
  // The start day counts even without a rule. A day the month lacks moves to that month's last
  // day, so a series of the 31st falls on 30 April but not on 29 April, and returns to 31 March.
  for (const OccurrenceCase& c : cases) {
    EXPECT_EQ(OccursOn(c.start, c.rule, c.day), c.falls) << c.what;
  }
}

TEST(RepeatRule, DayNumbersCountDaysAndWeekDaysAcrossCenturies) {
  EXPECT_EQ(DayNumber(D(1970, 1, 1)), 0);
  // 2000 is a leap year because it divides by 400, so 29 February lies between the two dates. 1900
  // is not, and there 1 March follows 28 February directly.
  EXPECT_EQ(DayNumber(D(2000, 3, 1)) - DayNumber(D(2000, 2, 28)), 2);
  EXPECT_EQ(DayNumber(D(1900, 3, 1)) - DayNumber(D(1900, 2, 28)), 1);
  // The round trip covers days before 1970, whose numbers are negative, and a leap day of 1600.
  for (const CalendarDate day : {D(1600, 2, 29), D(1969, 12, 31), D(1996, 3, 7), D(9999, 12, 31)}) {
    EXPECT_EQ(DateOfDayNumber(DayNumber(day)), day);
  }
  EXPECT_EQ(WeekDay(D(1996, 3, 7)), 4);  // a Thursday
  // Sunday is 0. This date has the day number -4, so the week day must also come out right below
  // zero.
  EXPECT_EQ(WeekDay(D(1969, 12, 28)), 0);
}

TEST(RepeatRule, TheNthOccurrenceKeepsTheDayOfTheMonthWhereItCan) {
  EXPECT_EQ(NthOccurrence(D(1996, 1, 31), RepeatKind::kMonthly, 1), D(1996, 2, 29));
  // Occurrences are counted from the start and not from the one before: two months after 31
  // January is 31 March, although the first occurrence was cut to 29 February.
  EXPECT_EQ(NthOccurrence(D(1996, 1, 31), RepeatKind::kMonthly, 2), D(1996, 3, 31));
  // November plus three months carries into the next year, where the 30th is cut to 28 February.
  EXPECT_EQ(NthOccurrence(D(1996, 11, 30), RepeatKind::kMonthly, 3), D(1997, 2, 28));
  EXPECT_EQ(NthOccurrence(D(1996, 2, 29), RepeatKind::kYearly, 1), D(1997, 2, 28));
  EXPECT_EQ(NthOccurrence(D(1996, 12, 30), RepeatKind::kWeekly, 1), D(1997, 1, 6));
  EXPECT_EQ(NthOccurrence(D(1996, 12, 31), RepeatKind::kDaily, 1), D(1997, 1, 1));
}

TEST(RepeatRule, DateTextsReadBackOnlyWhenWrittenAsTheProgramWritesThem) {
  EXPECT_EQ(ReadDateText("February 29, 1996"), D(1996, 2, 29));
  EXPECT_EQ(ReadDateText("February 29, 1997"), std::nullopt);
  // The leading zero is refused, which leaves one accepted text for each day; the text serves as
  // part of an entry's key.
  EXPECT_EQ(ReadDateText("March 07, 1996"), std::nullopt);
  EXPECT_EQ(ReadDateText("Mars 7, 1996"), std::nullopt);
  EXPECT_EQ(ReadDateText(""), std::nullopt);
}

}  // namespace
