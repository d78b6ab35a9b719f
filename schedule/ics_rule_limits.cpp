/*
 * Decides from the parts of a repeat rule whether a day could meet it, prices a time zone's rules
 * and dates, and times the working out of rules. JudgeRule has PartsOf copy libical's arrays into
 * a DayParts, holds the positions against upper bounds, then scans the span with DayPasses.
 * ZoneCost puts a zone's yearly rules through the same JudgeRule. ExpansionBudget stands apart and
 * keeps state between calls: BeginRule must come before the Account calls of its rule.
 */
#include "schedule/ics_rule_limits.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "schedule/repeat_rule.h"

namespace {

// The marker ends the list early; the size stops the loop when the array is full and has no
// marker.
std::vector<int> ListOf(const short* list, int size) {
  std::vector<int> values;
  for (int i = 0; i < size && list[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i) values.push_back(list[i]);
  return values;
}

bool Holds(const std::vector<int>& values, int value) {
  return std::find(values.begin(), values.end(), value) != values.end();
}

// An empty list means the rule doesn't restrict that part, so tests skip it rather than fail.
// weekDays and positions are filled in step, one entry each per BYDAY value.
struct DayParts {
  std::vector<int> months;
  std::vector<int> monthDays;
  std::vector<int> yearDays;
  std::vector<int> weekNumbers;
  std::vector<int> weekDays;   // 0 Sunday to 6 Saturday, positions dropped
  std::vector<int> positions;  // the positions of BYDAY, 0 for a plain weekday
  std::vector<int> setPositions;
  int timesADay = 1;
};

DayParts PartsOf(const icalrecurrencetype& r) {
  DayParts parts;
  parts.months = ListOf(r.by_month, ICAL_BY_MONTH_SIZE);
  parts.monthDays = ListOf(r.by_month_day, ICAL_BY_MONTHDAY_SIZE);
  parts.yearDays = ListOf(r.by_year_day, ICAL_BY_YEARDAY_SIZE);
  parts.weekNumbers = ListOf(r.by_week_no, ICAL_BY_WEEKNO_SIZE);
  for (const int day : ListOf(r.by_day, ICAL_BY_DAY_SIZE)) {
    // libical packs position and weekday into one short and counts weekdays from 1 for Sunday,
    // hence the minus 1.
    parts.weekDays.push_back(int(icalrecurrencetype_day_day_of_week(short(day))) - 1);
    parts.positions.push_back(icalrecurrencetype_day_position(short(day)));
  }
  parts.setPositions = ListOf(r.by_set_pos, ICAL_BY_SETPOS_SIZE);
  for (const auto& [list, size] : {std::pair{r.by_hour, ICAL_BY_HOUR_SIZE},
                                   std::pair{r.by_minute, ICAL_BY_MINUTE_SIZE},
                                   std::pair{r.by_second, ICAL_BY_SECOND_SIZE}}) {
    // An absent list counts as one time, not zero. Two hours and three minutes make 2 * 3 * 1 = 6
    // times a day.
    parts.timesADay *= std::max<int>(1, int(ListOf(list, size).size()));
  }
  return parts;
}

// The largest |position| of a BYDAY weekday that can exist in the rule's periods.
int MostWeekDayPosition(const icalrecurrencetype& r, const DayParts& parts) {
  if (r.freq == ICAL_MONTHLY_RECURRENCE) return 5;
  // Without months the position counts through the year, where a weekday falls at most 53 times;
  // with months it counts within a month, at most 5 times.
  if (r.freq == ICAL_YEARLY_RECURRENCE) return parts.months.empty() ? 53 : 5;
  return 0;  // positions mean nothing in shorter periods
}

// At most how many days of one period (a day, week, month or year) pass the rule's parts.
int MostDaysAPeriod(const icalrecurrencetype& r, const DayParts& parts) {
  const int months = parts.months.empty() ? 12 : int(parts.months.size());
  int weekDayDays = 0;
  for (const int position : parts.positions) {
    // A positioned weekday such as the second Monday adds one day; a plain one adds as many as the
    // period can hold.
    weekDayDays += position != 0 ? 1 : (r.freq == ICAL_YEARLY_RECURRENCE && parts.months.empty()
                                            ? 53
                                            : 5);
  }
  switch (r.freq) {
    case ICAL_DAILY_RECURRENCE: return 1;
    case ICAL_WEEKLY_RECURRENCE: return parts.weekDays.empty() ? 7 : int(parts.weekDays.size());
    case ICAL_MONTHLY_RECURRENCE: {
      int most = 31;
      if (!parts.monthDays.empty()) most = std::min(most, int(parts.monthDays.size()));
      if (!parts.weekDays.empty()) most = std::min(most, weekDayDays);
      return most;
    }
    default: {
      // Each part alone caps the count, so the smallest cap is still an upper bound. Two months
      // with three month days give min(366, 62, 6) = 6. A cap set too low would make JudgeRule
      // refuse rules that do have days.
      int most = 366;
      if (!parts.months.empty()) most = std::min(most, 31 * months);
      if (!parts.yearDays.empty()) most = std::min(most, int(parts.yearDays.size()));
      if (!parts.monthDays.empty()) most = std::min(most, months * int(parts.monthDays.size()));
      if (!parts.weekNumbers.empty()) most = std::min(most, 7 * int(parts.weekNumbers.size()));
      if (!parts.weekDays.empty()) {
        most = std::min(most, parts.months.empty() ? weekDayDays : months * weekDayDays);
      }
      return most;
    }
  }
}

// Whether the day passes every part of the rule that one day can be tested against alone.
bool DayPasses(const DayParts& parts, std::int64_t dayNumber) {
  const CalendarDate date = DateOfDayNumber(dayNumber);
  if (!parts.months.empty() && !Holds(parts.months, date.month)) return false;
  if (!parts.weekDays.empty() && !Holds(parts.weekDays, WeekDay(date))) return false;
  if (!parts.monthDays.empty()) {
    // Negative month days count from the end: the 31st of a 31-day month is also 31 - 31 - 1 = -1,
    // the 30th is -2.
    const int length = DaysInMonth(date.year, date.month);
    if (!Holds(parts.monthDays, date.day) && !Holds(parts.monthDays, date.day - length - 1)) {
      return false;
    }
  }
  if (!parts.yearDays.empty()) {
    const int yearDay = int(dayNumber - DayNumber({date.year, 1, 1})) + 1;
    const int length = IsLeapYear(date.year) ? 366 : 365;
    if (!Holds(parts.yearDays, yearDay) && !Holds(parts.yearDays, yearDay - length - 1)) {
      return false;
    }
  }
  return true;
}

}  // namespace

RuleVerdict JudgeRule(const icalrecurrencetype& r, std::int64_t firstDay, std::int64_t lastDay) {
  switch (r.freq) {
    case ICAL_SECONDLY_RECURRENCE:
    case ICAL_MINUTELY_RECURRENCE:
    case ICAL_HOURLY_RECURRENCE: return RuleVerdict::kTooFrequent;
    case ICAL_DAILY_RECURRENCE:
    case ICAL_WEEKLY_RECURRENCE:
    case ICAL_MONTHLY_RECURRENCE:
    case ICAL_YEARLY_RECURRENCE: break;
    default: return RuleVerdict::kWorkOut;  // no rule libical can read: it answers at once
  }
  const DayParts parts = PartsOf(r);
  const int mostPosition = MostWeekDayPosition(r, parts);
  for (const int position : parts.positions) {
    if (std::abs(position) > mostPosition) return RuleVerdict::kNever;
  }
  for (const int week : parts.weekNumbers) {
    if (std::abs(week) > 53) return RuleVerdict::kNever;
  }
  // BYSETPOS picks among the candidates of one period. A monthly rule on plain Mondays and
  // Tuesdays has at most 10, so with one time a day position 11 can't be met.
  const int mostCandidates = MostDaysAPeriod(r, parts) * parts.timesADay;
  for (const int position : parts.setPositions) {
    if (position == 0 || std::abs(position) > mostCandidates) return RuleVerdict::kNever;
  }
  // The first passing day settles it, so only hopeless rules such as February 30 scan the whole
  // span. Week numbers and positions aren't tested by DayPasses, so kWorkOut doesn't promise a
  // day.
  for (std::int64_t day = firstDay; day <= lastDay; ++day) {
    if (DayPasses(parts, day)) return RuleVerdict::kWorkOut;
  }
  return RuleVerdict::kNever;
}

std::optional<int> ZoneCost(icalcomponent* zone, int firstYear, int lastYear) {
  const std::int64_t firstDay = DayNumber({std::int16_t(firstYear), 1, 1});
  const std::int64_t lastDay = DayNumber({std::int16_t(lastYear), 31, 12});
  int parts = 0;
  int cost = 0;
  for (icalcomponent* part = icalcomponent_get_first_component(zone, ICAL_ANY_COMPONENT); part;
       part = icalcomponent_get_next_component(zone, ICAL_ANY_COMPONENT)) {
    if (++parts > kMaxZoneParts) return std::nullopt;
    const icaltimetype start = icalcomponent_get_dtstart(part);
    // This loop must finish before the RRULE loop starts, since both move the same property cursor
    // inside part.
    for (icalproperty* p = icalcomponent_get_first_property(part, ICAL_RDATE_PROPERTY); p;
         p = icalcomponent_get_next_property(part, ICAL_RDATE_PROPERTY)) {
      if (++cost > kMaxZoneCost) return std::nullopt;
    }
    for (icalproperty* p = icalcomponent_get_first_property(part, ICAL_RRULE_PROPERTY); p;
         p = icalcomponent_get_next_property(part, ICAL_RRULE_PROPERTY)) {
      const icalrecurrencetype r = icalproperty_get_rrule(p);
      if (r.freq != ICAL_YEARLY_RECURRENCE) return std::nullopt;
      if (JudgeRule(r, firstDay, lastDay) != RuleVerdict::kWorkOut) return std::nullopt;
      // Years before firstYear cost nothing: for 2000 to 2030, a start in 1970 costs 2030 - 2000 +
      // 1 = 31, one in 2020 costs 11. A start after lastYear still costs 1. The clamp needs
      // firstYear <= lastYear.
      cost += lastYear - std::clamp(start.year, firstYear, lastYear) + 1;
      if (cost > kMaxZoneCost) return std::nullopt;
    }
  }
  return cost;
}

// Restarts the rule's clock but leaves left_ alone, as that is shared by all rules of this budget.
bool ExpansionBudget::BeginRule() {
  ruleStart_ = Clock::now();
  lastStep_ = ruleStart_;
  return left_ > Clock::duration::zero();
}

bool ExpansionBudget::Account(bool foundADay) {
  const Clock::time_point now = Clock::now();
  // With 1000 ms left, a fruitless step of 40 ms leaves 960. left_ may drop below zero, which the
  // comparisons with zero allow for.
  if (!foundADay) left_ -= now - lastStep_;
  // Moved on after fruitful steps too, or the next fruitless one would be charged for their time.
  lastStep_ = now;
  return now - ruleStart_ < perRule_ && left_ > Clock::duration::zero();
}
