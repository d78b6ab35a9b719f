/*
 * Keeps the repeat rules in a map ordered by entry key, with buckets over it that narrow down
 * which rules can fall on a day. Reload, Set and Remove change the map and clear indexed_; the
 * next FallingOn rebuilds the buckets through Index. The buckets hold pointers to the map's
 * elements, so a new method that changes the map must clear indexed_ too, or FallingOn could
 * follow a pointer to an erased rule.
 */
#include "schedule/repeat_book.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::array<std::string_view, 4> kFieldNames = {"Date", "Time", "Repeat", "Until"};
constexpr std::array<std::string_view, 4> kFieldTypes = {"A20", "A20", "A10", "A20"};

// The match is exact. An unknown name gives kNone, the same as a stored "None", and RuleOfRow
// yields no rule for either.
RepeatKind KindNamed(std::string_view name) {
  for (int k = 0; k <= int(RepeatKind::kYearly); ++k) {
    if (RepeatKindName(RepeatKind(k)) == name) return RepeatKind(k);
  }
  return RepeatKind::kNone;
}

}  // namespace

TextRow RepeatRow(std::string_view date, std::string_view time, const RepeatRule& rule) {
  return {std::string(date), std::string(time), std::string(RepeatKindName(rule.kind)),
          rule.until ? FormatDateText(*rule.until) : std::string()};
}

std::optional<RepeatRule> RuleOfRow(const TextRow& row) {
  if (row.size() < 4) return std::nullopt;
  RepeatRule rule{KindNamed(row[2]), std::nullopt};
  if (rule.kind == RepeatKind::kNone) return std::nullopt;
  if (!row[3].empty()) {
    rule.until = ReadDateText(row[3]);
    // An unreadable last day refuses the whole rule; taken as blank it would make the entry repeat
    // for ever.
    if (!rule.until) return std::nullopt;
  }
  return rule;
}

TableResult RepeatBook::Open() {
  if (const TableResult r = table_.Open({kRepeatTableName, kFieldNames, kFieldTypes, 2});
      r != table_result::kOk) {
    return r;
  }
  return Reload();
}

TableResult RepeatBook::Reload() {
  rules_.clear();
  indexed_ = false;
  // A table that did not open was reported then; until it does there are no rules.
  if (!table_.IsOpen()) return table_result::kOk;
  std::vector<TextRow> rows;
  const TableResult result = table_.ReadAll(rows);
  for (const TextRow& row : rows) {
    const std::optional<CalendarDate> start = ReadDateText(row[0]);
    const std::optional<RepeatRule> rule = RuleOfRow(row);
    // A rule that cannot be read leaves its entry a one-day entry; the row itself stays.
    if (start && rule) rules_[{row[0], row[1]}] = {*start, *rule};
  }
  return result;
}

RepeatRule RepeatBook::RuleOf(std::string_view date, std::string_view time) const {
  const auto found = rules_.find({std::string(date), std::string(time)});
  return found == rules_.end() ? RepeatRule{} : found->second.rule;
}

TableResult RepeatBook::Set(std::string_view date, std::string_view time, const RepeatRule& rule) {
  if (rule.kind == RepeatKind::kNone) return Remove(date, time);
  const std::optional<CalendarDate> start = ReadDateText(date);
  if (!start) return table_result::kBadArgument;
  // The table is written first, so a failed Put leaves the map and the buckets as they were.
  if (const TableResult r = table_.Put(RepeatRow(date, time, rule)); r != table_result::kOk) {
    return r;
  }
  rules_[{std::string(date), std::string(time)}] = {*start, rule};
  indexed_ = false;
  return table_result::kOk;
}

TableResult RepeatBook::Remove(std::string_view date, std::string_view time) {
  // The texts are copied before the erase, so date and time may even be views of the key being
  // erased.
  EntryKey key{std::string(date), std::string(time)};
  rules_.erase(key);
  indexed_ = false;
  // Without its table no rule was ever stored: nothing to remove, and nothing to report.
  if (!table_.IsOpen()) return table_result::kOk;
  // The row goes even when its rule could not be read.
  const std::array<std::string, 2> fields = {key.first, key.second};
  return table_.Remove(fields);
}

TableResult RepeatBook::EndChanges(bool keep) {
  const TableResult result = table_.EndChanges(keep);
  if (!keep || result != table_result::kOk) Reload();
  return result;
}

std::vector<EntryKey> RepeatBook::Keys() const {
  std::vector<EntryKey> keys;
  for (const auto& [key, series] : rules_) keys.push_back(key);
  return keys;
}

// Does the work once after a change and returns at once until the next. It is const because
// FallingOn is, and fills mutable members.
void RepeatBook::Index() const {
  if (indexed_) return;
  daily_.clear();
  for (Bucket& b : weekly_) b.clear();
  for (Bucket& b : monthly_) b.clear();
  for (Bucket& b : yearly_) b.clear();
  for (const Rule& rule : rules_) {
    const CalendarDate& start = rule.second.start;
    switch (rule.second.rule.kind) {
      case RepeatKind::kNone: break;
      case RepeatKind::kDaily: daily_.push_back(&rule); break;
      case RepeatKind::kWeekly: weekly_[std::size_t(WeekDay(start))].push_back(&rule); break;
      case RepeatKind::kMonthly: monthly_[start.day].push_back(&rule); break;
      case RepeatKind::kYearly:
        // Each month has 32 slots, as days count from 1 to 31: March 7 goes to 3 * 32 + 7 = 103.
        // Starts come from ReadDateText, so month and day stay inside the array.
        yearly_[std::size_t(start.month) * 32 + start.day].push_back(&rule);
        break;
    }
  }
  indexed_ = true;
}

std::vector<EntryKey> RepeatBook::FallingOn(const CalendarDate& day) const {
  std::vector<EntryKey> keys;
  // Past this check the month and day are used as bucket indexes, so an invalid date must stop
  // here.
  if (!IsValidDate(day)) return keys;
  Index();
  const auto consider = [&](const Bucket& bucket) {
    for (const Rule* rule : bucket) {
      // A bucket only says that the weekday or the day of the month can fit; OccursOn still checks
      // the start and the last day. Entries that start on this very day are left out.
      if (rule->second.start != day && OccursOn(rule->second.start, rule->second.rule, day)) {
        keys.push_back(rule->first);
      }
    }
  };
  consider(daily_);
  consider(weekly_[std::size_t(WeekDay(day))]);
  // The last day of a month also stands for the days it does not have.
  const int length = DaysInMonth(day.year, day.month);
  // On April 30 the loop takes start days 30 and 31, so a monthly entry begun on January 31 is
  // found. On April 29 it takes 29 alone.
  const int lastStartDay = day.day == length ? 31 : day.day;
  for (int startDay = day.day; startDay <= lastStartDay; ++startDay) {
    consider(monthly_[std::size_t(startDay)]);
    consider(yearly_[std::size_t(day.month) * 32 + std::size_t(startDay)]);
  }
  // Keys were gathered bucket by bucket, so they need sorting as a whole. None appears twice, as
  // each rule sits in one bucket and no bucket is visited twice.
  std::sort(keys.begin(), keys.end());
  return keys;
}
