// What a repeat rule of an iCalendar file may ask before libical is set to work it out. libical
// searches for the next day a rule gives without any bound of its own but its last year, so a
// rule that can never be met (February 30, the sixth Monday of a month) costs seconds a call,
// and a rule repeating every second or minute costs minutes. Such rules are answered here from
// their parts alone; the time the rules that remain take is bounded by ExpansionBudget.
#pragma once

#include <libical/ical.h>

#include <chrono>
#include <cstdint>
#include <optional>

enum class RuleVerdict {
  kWorkOut,      // may give days: worth asking libical
  kTooFrequent,  // repeats more often than daily: the schedule keeps days, not hours
  kNever,        // gives no day between the two day numbers asked about
};

// The verdict on rule r for the days firstDay to lastDay (day numbers, see DayNumber). kNever is
// given only when no day of the span can pass the rule's parts, so it never hides a day libical
// would give.
RuleVerdict JudgeRule(const icalrecurrencetype& r, std::int64_t firstDay, std::int64_t lastDay);

// What libical's working out of a VTIMEZONE's changes between the years firstYear and lastYear
// costs, counted in years of its rules and dates of its RDATEs; nothing for a zone beyond the
// limits: more than kMaxZoneParts STANDARD and DAYLIGHT parts, a rule other than yearly (no real
// zone has one) or one that meets no day, or a cost over kMaxZoneCost.
inline constexpr int kMaxZoneParts = 500;
inline constexpr int kMaxZoneCost = 1000;
std::optional<int> ZoneCost(icalcomponent* zone, int firstYear, int lastYear);

// The time one read may spend working out repeat rules in steps that find no day to keep, and
// the time one rule may take in all. Steps that find days cost the read nothing, so a file of
// many ordinary repeats is never cut short; rules that search without finding are.
class ExpansionBudget {
 public:
  using Clock = std::chrono::steady_clock;

  ExpansionBudget(Clock::duration fruitless, Clock::duration perRule)
      : left_(fruitless), perRule_(perRule) {}

  // Starts a rule: false when the read's time is spent already.
  bool BeginRule();
  // Counts the time since the last step of the rule (a fruitless one against the read's time);
  // whether the rule may go on.
  bool Account(bool foundADay);

 private:
  Clock::duration left_;
  Clock::duration perRule_;
  Clock::time_point ruleStart_{};
  Clock::time_point lastStep_{};
};
