// How an entry repeats: daily, weekly, monthly on the same day of the month, or yearly, up to an
// optional last day; and whether a repeating entry falls on a given day. A monthly entry of the
// 29th to the 31st falls on the last day of a shorter month, and a yearly one of February 29 on
// February 28 of a common year, so it is seen every month or every year.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "schedule/calendar_date.h"

enum class RepeatKind : std::int32_t {
  kNone = 0,
  kDaily = 1,
  kWeekly = 2,
  kMonthly = 3,
  kYearly = 4
};

struct RepeatRule {
  RepeatKind kind = RepeatKind::kNone;
  std::optional<CalendarDate> until;  // the last day it may fall on; none: for ever
  friend bool operator==(const RepeatRule&, const RepeatRule&) = default;
};

// "None", "Daily", "Weekly", "Monthly", "Yearly", the names the input dialog lists.
std::string_view RepeatKindName(RepeatKind kind);
// The kind of a stored number; kNone for a number that names none.
RepeatKind RepeatKindOf(std::int32_t number);

bool IsLeapYear(int year);
// 28 to 31; 0 for a month outside 1 to 12.
int DaysInMonth(int year, int month);
bool IsValidDate(const CalendarDate& date);
// Days since 1970-01-01 (negative before), for ordering days and counting the days between.
std::int64_t DayNumber(const CalendarDate& date);
CalendarDate DateOfDayNumber(std::int64_t dayNumber);
// 0 for Sunday to 6 for Saturday.
int WeekDay(const CalendarDate& date);

// Whether an entry that starts on start and repeats by rule falls on day. The start day itself
// is one of its days; days before it, or after the last day, never are.
bool OccursOn(const CalendarDate& start, const RepeatRule& rule, const CalendarDate& day);

// The day of the n-th occurrence counted from 0 (the start), for turning a count of
// occurrences into a last day.
CalendarDate NthOccurrence(const CalendarDate& start, RepeatKind kind, std::int64_t n);

// The day a date text names ("March 7, 1996"), or nothing when it names no valid day.
std::optional<CalendarDate> ReadDateText(std::string_view text);

// The first day on or after from that an entry starting on start falls on, or nothing when
// its days are all before from.
std::optional<CalendarDate> NextOccurrence(const CalendarDate& start, const RepeatRule& rule,
                                           const CalendarDate& from);
