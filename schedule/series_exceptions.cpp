/*
 * Keeps the days left out of each series twice: as rows of a table and as sets of day numbers in
 * memory. Questions are answered from memory alone, while a change goes to the table first and
 * reaches memory only when the table took it, so a failed write leaves memory as it was. Open has
 * to succeed before Exclude is accepted, and EndChanges reads the table again when changes were
 * not kept.
 */
#include "schedule/series_exceptions.h"

#include <array>

#include "schedule/repeat_rule.h"

namespace {

// The order is the one RowOf writes and Reload reads back as row[0] to row[2]. All three fields
// form the key, so a row is either there or not and has no further value to update.
constexpr std::array<std::string_view, 3> kFieldNames = {"Date", "Time", "Day"};
constexpr std::array<std::string_view, 3> kFieldTypes = {"A20", "A20", "A20"};

std::array<std::string, 3> RowOf(const EntryKey& series, const CalendarDate& day) {
  return {series.first, series.second, FormatDateText(day)};
}

}  // namespace

TableResult SeriesExceptions::Open() {
  if (const TableResult r =
          table_.Open({kSeriesExceptionTableName, kFieldNames, kFieldTypes, 3});
      r != table_result::kOk) {
    return r;
  }
  return Reload();
}

TableResult SeriesExceptions::Reload() {
  days_.clear();
  // A table that did not open was reported then; until it does no day is left out.
  if (!table_.IsOpen()) return table_result::kOk;
  // Rows read before a failed read still count: they are entered below, and the failure is
  // returned all the same.
  std::vector<TextRow> rows;
  const TableResult result = table_.ReadAll(rows);
  for (const TextRow& row : rows) {
    // A day that cannot be read leaves nothing out; the row itself stays.
    if (const std::optional<CalendarDate> day = ReadDateText(row[2])) {
      days_[{row[0], row[1]}].insert(DayNumber(*day));
    }
  }
  return result;
}

bool SeriesExceptions::Excludes(const EntryKey& series, const CalendarDate& day) const {
  const auto found = days_.find(series);
  return found != days_.end() && found->second.contains(DayNumber(day));
}

std::optional<CalendarDate> SeriesExceptions::NextKeptDay(const EntryKey& series,
                                                          const CalendarDate& start,
                                                          const RepeatRule& rule,
                                                          const CalendarDate& from) const {
  // With a daily rule and days 102 and 103 left out, asking from 102 finds 102, then 103, and
  // returns 104.
  std::optional<CalendarDate> day = NextOccurrence(start, rule, from);
  // Each turn passes one day that is left out, and a series leaves out finitely many.
  while (day && Excludes(series, *day)) {
    day = NextOccurrence(start, rule, DateOfDayNumber(DayNumber(*day) + 1));
  }
  return day;
}

TableResult SeriesExceptions::Exclude(const EntryKey& series, const CalendarDate& day) {
  if (!IsValidDate(day)) return table_result::kBadArgument;
  if (!table_.IsOpen()) return table_result::kBadHandle;
  const std::array<std::string, 3> row = RowOf(series, day);
  if (const TableResult r = table_.Put(TextRow(row.begin(), row.end())); r != table_result::kOk) {
    return r;
  }
  days_[series].insert(DayNumber(day));
  return table_result::kOk;
}

TableResult SeriesExceptions::Include(const EntryKey& series, const CalendarDate& day) {
  const auto found = days_.find(series);
  if (found == days_.end() || !found->second.contains(DayNumber(day))) return table_result::kOk;
  if (const TableResult r = table_.Remove(RowOf(series, day)); r != table_result::kOk) return r;
  found->second.erase(DayNumber(day));
  if (found->second.empty()) days_.erase(found);
  return table_result::kOk;
}

TableResult SeriesExceptions::RemoveSeries(const EntryKey& series) {
  // DaysOf returns a copy; walking the stored set itself would break, as Include erases from it
  // and drops it once empty.
  for (const CalendarDate& day : DaysOf(series)) {
    if (const TableResult r = Include(series, day); r != table_result::kOk) return r;
  }
  return table_result::kOk;
}

TableResult SeriesExceptions::MoveSeries(const EntryKey& from, const EntryKey& to,
                                         std::int64_t shiftDays) {
  if (from == to && shiftDays == 0) return table_result::kOk;
  const std::vector<CalendarDate> days = DaysOf(from);
  // All old days go before the first new one is written. With days 10 and 11 shifted by 1 under
  // the same key, going day by day would write 11 and then remove it again as an old day.
  if (const TableResult r = RemoveSeries(from); r != table_result::kOk) return r;
  for (const CalendarDate& day : days) {
    const CalendarDate moved = DateOfDayNumber(DayNumber(day) + shiftDays);
    if (const TableResult r = Exclude(to, moved); r != table_result::kOk) return r;
  }
  return table_result::kOk;
}

std::vector<CalendarDate> SeriesExceptions::DaysOf(const EntryKey& series) const {
  std::vector<CalendarDate> days;
  if (const auto found = days_.find(series); found != days_.end()) {
    for (const std::int64_t number : found->second) days.push_back(DateOfDayNumber(number));
  }
  return days;
}

std::size_t SeriesExceptions::Count() const {
  std::size_t count = 0;
  for (const auto& [series, days] : days_) count += days.size();
  return count;
}

TableResult SeriesExceptions::EndChanges(bool keep) {
  const TableResult result = table_.EndChanges(keep);
  // Memory already holds the changes that were undone or failed to commit, so it is rebuilt from
  // the table; the caller gets the commit's result, not the reading's.
  if (!keep || result != table_result::kOk) Reload();
  return result;
}
