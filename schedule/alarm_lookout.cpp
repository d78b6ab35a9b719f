/*
 * Keeps a single row, named "alarms", whose second field is the minute number as decimal text.
 * Open comes first: Keep refuses with kBadHandle while the table is closed.
 */
#include "schedule/alarm_lookout.h"

#include <array>
#include <charconv>
#include <string>

namespace {

constexpr std::array<std::string_view, 2> kFieldNames = {"Name", "Minute"};
constexpr std::array<std::string_view, 2> kFieldTypes = {"A20", "A20"};
const std::string kAlarmsRow = "alarms";

}  // namespace

TableResult AlarmLookout::Open() {
  return table_.Open({kLookoutTableName, kFieldNames, kFieldTypes, 1});
}

std::optional<std::int64_t> AlarmLookout::LastLook() {
  const std::optional<TextRow> row = table_.Find(std::span(&kAlarmsRow, 1));
  if (!row || row->size() < 2) return std::nullopt;
  const std::string& text = (*row)[1];
  std::int64_t minute = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), minute);
  // The whole field must be one number that fits 64 bits; "12x" or an empty field counts as no
  // look kept.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return minute;
}

TableResult AlarmLookout::Keep(std::int64_t minuteNumber) {
  if (!table_.IsOpen()) return table_result::kBadHandle;
  return table_.Put({kAlarmsRow, std::to_string(minuteNumber)});
}
