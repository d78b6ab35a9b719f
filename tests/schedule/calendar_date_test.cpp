// Month names, their numbers, and the date text written and read back.
#include "schedule/calendar_date.h"

#include <gtest/gtest.h>

namespace {

// Numbers outside 1 to 12 give an empty name. The way back needs an exact match: a change of case,
// a shortened name or a trailing space gives kNoMonth.
TEST(CalendarDate, MonthNamesAndNumbers) {
  EXPECT_EQ(MonthName(1), "January");
  EXPECT_EQ(MonthName(12), "December");
  EXPECT_EQ(MonthName(0), "");
  EXPECT_EQ(MonthName(13), "");
  for (int month = 1; month <= 12; ++month) EXPECT_EQ(MonthNumber(MonthName(month)), month);
  for (const char* name : {"march", "MARCH", "Marc", "March ", "", "Septembre"}) {
    EXPECT_EQ(MonthNumber(name), kNoMonth) << name;
  }
}

// The date's fields run year, day, month, so {1996, 30, 9} is September 30.
TEST(CalendarDate, DateTextHasNoLeadingZeroAndAFourDigitYear) {
  EXPECT_EQ(FormatDateText({1996, 7, 3}), "March 7, 1996");
  EXPECT_EQ(FormatDateText({1996, 30, 9}), "September 30, 1996");
  EXPECT_EQ(FormatDateText({2024, 1, 1}), "January 1, 2024");
}

// Parsing keeps what it read before it stopped. In "March 7 , 1996" the space before the comma
// ends it with day 7 and year 0, while an unknown month name alone does not fail the text. A day
// too large for the number reads as 0.
TEST(CalendarDate, DateTextIsReadBackWordNumberCommaNumber) {
  struct Case {
    const char* text;
    DateTextParts parts;
  };
  const Case cases[] = {
      {"March 7, 1996", {3, 7, 1996, true}},
      {"  September 30,1996 and more", {9, 30, 1996, true}},
      {"March 07, 1996", {3, 7, 1996, true}},
      {"Marz 7, 1996", {kNoMonth, 7, 1996, true}},
      {"March 7 , 1996", {3, 7, 0, false}},
      {"March x, 1996", {3, 0, 0, false}},
      {"March 7,", {3, 7, 0, false}},
      {"March 99999999999, 1996", {3, 0, 0, false}},
      {"", {0, 0, 0, false}},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseDateText(c.text), c.parts) << c.text;
}

}  // namespace
