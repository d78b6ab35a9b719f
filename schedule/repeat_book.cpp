#include "schedule/repeat_book.h"

#include <array>

namespace {

constexpr std::array<std::string_view, 4> kFieldNames = {"Date", "Time", "Repeat", "Until"};
constexpr std::array<std::string_view, 4> kFieldTypes = {"A20", "A20", "A10", "A20"};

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
  if (const TableResult r = table_.Put(RepeatRow(date, time, rule)); r != table_result::kOk) {
    return r;
  }
  rules_[{std::string(date), std::string(time)}] = {*start, rule};
  return table_result::kOk;
}

TableResult RepeatBook::Remove(std::string_view date, std::string_view time) {
  EntryKey key{std::string(date), std::string(time)};
  rules_.erase(key);
  // The row goes even when its rule could not be read.
  const std::array<std::string, 2> fields = {key.first, key.second};
  return table_.Remove(fields);
}

std::vector<EntryKey> RepeatBook::FallingOn(const CalendarDate& day) const {
  std::vector<EntryKey> keys;
  for (const auto& [key, series] : rules_) {
    if (series.start != day && OccursOn(series.start, series.rule, day)) keys.push_back(key);
  }
  return keys;
}
