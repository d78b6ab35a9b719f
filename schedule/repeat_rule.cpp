/*
 * Does the date arithmetic of repeating entries, mostly on day numbers, where comparing days and
 * counting them is plain integer work. OccursOn tests a single day, NthOccurrence steps a given
 * count from the start, and NextOccurrence estimates that count and corrects it. Monthly and
 * yearly steps are taken from the start itself and not from the previous occurrence, so January 31
 * gives February 28 and then March 31 again.
 */
#include "schedule/repeat_rule.h"

#include <algorithm>
#include <array>

namespace {

// The order must follow the values of RepeatKind, which index this array. The names are also what
// the repeat table stores, so a changed name would make existing rows unreadable.
constexpr std::array<std::string_view, 5> kKindNames = {"None", "Daily", "Weekly", "Monthly",
                                                        "Yearly"};

// The day of the month a monthly or yearly entry keeps in a month of the given length.
int ClampedDay(int day, int monthLength) { return std::min(day, monthLength); }

}  // namespace

std::string_view RepeatKindName(RepeatKind kind) {
  const auto index = static_cast<std::size_t>(kind);
  return index < kKindNames.size() ? kKindNames[index] : kKindNames[0];
}

RepeatKind RepeatKindOf(std::int32_t number) {
  if (number < 0 || number > static_cast<std::int32_t>(RepeatKind::kYearly)) {
    return RepeatKind::kNone;
  }
  return static_cast<RepeatKind>(number);
}

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
  constexpr std::array<int, 12> kLengths = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  if (month == 2 && IsLeapYear(year)) return 29;
  return kLengths[std::size_t(month - 1)];
}

// DaysInMonth gives 0 for a month outside 1 to 12, so no day passes then. The year is not checked.
bool IsValidDate(const CalendarDate& date) {
  return date.day >= 1 && date.day <= DaysInMonth(date.year, date.month);
}

// The civil-calendar day count of H. Hinnant's days_from_civil.
std::int64_t DayNumber(const CalendarDate& date) {
  std::int64_t y = date.year;
  const int m = date.month;
  // Years are counted from March here, so that the leap day comes last; January and February
  // belong to the year before.
  y -= m <= 2 ? 1 : 0;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + date.day - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 400 years have 146097 days, and 719468 shifts the count so that 1970-01-01 is 0.
  return era * 146097 + doe - 719468;
}

// The reverse of DayNumber, for years that fit the 16 bits of the date.
CalendarDate DateOfDayNumber(std::int64_t dayNumber) {
  const std::int64_t z = dayNumber + 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  const int day = int(doy - (153 * mp + 2) / 5 + 1);
  // mp counts months from March as 0, so 10 and 11 are January and February, for which the year
  // goes up by one below.
  const int month = int(mp < 10 ? mp + 3 : mp - 9);
  const std::int64_t year = yoe + era * 400 + (month <= 2 ? 1 : 0);
  return {std::int16_t(year), std::uint8_t(day), std::uint8_t(month)};
}

int WeekDay(const CalendarDate& date) {
  const std::int64_t days = DayNumber(date);  // 1970-01-01 was a Thursday
  // Adding 7 lifts a negative remainder: day -1 gives (-1 + 7 + 4) % 7 = 3, a Wednesday.
  return int(((days % 7) + 7 + 4) % 7);
}

bool OccursOn(const CalendarDate& start, const RepeatRule& rule, const CalendarDate& day) {
  if (!IsValidDate(start) || !IsValidDate(day)) return false;
  const std::int64_t first = DayNumber(start);
  const std::int64_t wanted = DayNumber(day);
  if (wanted < first) return false;
  // This comes before the checks of last day and kind, so the start counts even for kNone.
  if (wanted == first) return true;
  if (rule.until && wanted > DayNumber(*rule.until)) return false;
  switch (rule.kind) {
    case RepeatKind::kNone: return false;
    case RepeatKind::kDaily: return true;
    case RepeatKind::kWeekly: return (wanted - first) % 7 == 0;
    case RepeatKind::kMonthly:
      // A start on the 31st falls on April 30, as min(31, 30) is 30; a start on the 30th does not
      // fall on May 31.
      return day.day == ClampedDay(start.day, DaysInMonth(day.year, day.month));
    case RepeatKind::kYearly:
      return day.month == start.month &&
             day.day == ClampedDay(start.day, DaysInMonth(day.year, day.month));
  }
  return false;
}

CalendarDate NthOccurrence(const CalendarDate& start, RepeatKind kind, std::int64_t n) {
  switch (kind) {
    case RepeatKind::kNone: return start;
    case RepeatKind::kDaily: return DateOfDayNumber(DayNumber(start) + n);
    case RepeatKind::kWeekly: return DateOfDayNumber(DayNumber(start) + 7 * n);
    case RepeatKind::kMonthly: {
      // Months are counted from January of the start's year: November 1996 and n = 3 give 10 + 3 =
      // 13, one year on and month 13 % 12 + 1 = 2, February 1997. The sum must not be negative, as
      // division rounds toward zero.
      const std::int64_t months = start.month - 1 + n;
      const int year = int(start.year + months / 12);
      const int month = int(months % 12) + 1;
      return {std::int16_t(year), std::uint8_t(ClampedDay(start.day, DaysInMonth(year, month))),
              std::uint8_t(month)};
    }
    case RepeatKind::kYearly: {
      const int year = int(start.year + n);
      return {std::int16_t(year),
              std::uint8_t(ClampedDay(start.day, DaysInMonth(year, start.month))), start.month};
    }
  }
  return start;
}

std::optional<CalendarDate> ReadDateText(std::string_view text) {
  const DateTextParts parts = ParseDateText(text);
  // Year and day are checked before they are narrowed, where a number too large could wrap round
  // to a valid one.
  if (!parts.complete || parts.year < 1 || parts.year > 9999 || parts.day < 1 || parts.day > 31) {
    return std::nullopt;
  }
  const CalendarDate date{std::int16_t(parts.year), std::uint8_t(parts.day),
                          std::uint8_t(parts.month)};
  // Only the very text FormatDateText writes is taken, so a day has a single spelling; date texts
  // are part of the entry keys, which are compared as text.
  if (!IsValidDate(date) || FormatDateText(date) != text) return std::nullopt;
  return date;
}

std::optional<CalendarDate> NextOccurrence(const CalendarDate& start, const RepeatRule& rule,
                                           const CalendarDate& from) {
  const std::int64_t first = DayNumber(start);
  const std::int64_t wanted = DayNumber(from);
  if (wanted <= first) return start;
  std::int64_t n = 0;
  switch (rule.kind) {
    case RepeatKind::kNone: return std::nullopt;
    case RepeatKind::kDaily: n = wanted - first; break;
    // Rounded up to whole weeks: 8 days after the start give (8 + 6) / 7 = 2, the day 14 days
    // after it.
    case RepeatKind::kWeekly: n = (wanted - first + 6) / 7; break;
    case RepeatKind::kMonthly:
      // The days are ignored here: from January 10 to March 15 gives 2, March 10, which is too
      // early, so the step below moves on to April 10.
      n = (from.year - start.year) * 12 + (from.month - start.month);
      break;
    case RepeatKind::kYearly: n = from.year - start.year; break;
  }
  // The estimate is at most one step short for months and years.
  CalendarDate next = NthOccurrence(start, rule.kind, n);
  if (DayNumber(next) < wanted) next = NthOccurrence(start, rule.kind, n + 1);
  if (rule.until && DayNumber(next) > DayNumber(*rule.until)) return std::nullopt;
  return next;
}
