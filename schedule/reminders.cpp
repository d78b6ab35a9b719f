/*
 * Mirrors the reminder table in a map that holds only non-zero leads, so a missing key means that
 * the alarm rings at the entry's time. Open fills the map through Reload, and LeadOf reads the map
 * alone. Set changes the table first and the map after it, so the map never shows a lead the table
 * refused. The text functions share one wording of a span of minutes.
 */
#include "schedule/reminders.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>

namespace {

constexpr std::array<std::string_view, 3> kFieldNames = {"Date", "Time", "Lead"};
constexpr std::array<std::string_view, 3> kFieldTypes = {"A20", "A20", "A10"};

bool IsLeadTime(int minutes) {
  return std::find(kLeadTimes.begin(), kLeadTimes.end(), minutes) != kLeadTimes.end();
}

// "15 minutes", "1 hour", "1 day", "2 hours 5 minutes".
std::string Span(int minutes) {
  const auto count = [](int n, const char* unit) {
    return std::to_string(n) + " " + unit + (n == 1 ? "" : "s");
  };
  // Only whole days are named as days: 1440 gives "1 day", while 1500 goes on to "25 hours".
  if (minutes >= 24 * 60 && minutes % (24 * 60) == 0) return count(minutes / (24 * 60), "day");
  if (minutes < 60) return count(minutes, "minute");
  const std::string hours = count(minutes / 60, "hour");
  return minutes % 60 == 0 ? hours : hours + " " + count(minutes % 60, "minute");
}

}  // namespace

std::string LeadTimeName(int minutes) {
  return minutes == 0 ? "At the time" : Span(minutes) + " before";
}

std::string LeadTimePhrase(int minutes) { return minutes == 0 ? "" : "in " + Span(minutes); }

int NearestLeadTime(int minutes) {
  if (minutes <= 0) return 0;
  int nearest = 0;
  for (const int lead : kLeadTimes) {
    // The leads rise, so <= lets the longer one win a tie: 45 is 15 away from both 30 and 60 and
    // gives 60.
    if (std::abs(lead - minutes) <= std::abs(nearest - minutes)) nearest = lead;
  }
  return nearest;
}

TableResult ReminderBook::Open() {
  if (const TableResult r = table_.Open({kReminderTableName, kFieldNames, kFieldTypes, 2});
      r != table_result::kOk) {
    return r;
  }
  return Reload();
}

TableResult ReminderBook::Reload() {
  leads_.clear();
  // A table that did not open was reported then; until it does every entry rings at its time.
  if (!table_.IsOpen()) return table_result::kOk;
  std::vector<TextRow> rows;
  const TableResult result = table_.ReadAll(rows);
  for (const TextRow& row : rows) {
    int minutes = 0;
    // from_chars skips no leading blanks, and comparing end with the end of the text refuses a
    // number with more behind it, such as "15 min".
    const auto [end, error] =
        std::from_chars(row[2].data(), row[2].data() + row[2].size(), minutes);
    // A lead that cannot be read, or is not offered, rings at the time; the row stays.
    if (error == std::errc() && end == row[2].data() + row[2].size() && IsLeadTime(minutes) &&
        minutes != 0) {
      leads_[{row[0], row[1]}] = minutes;
    }
  }
  return result;
}

int ReminderBook::LeadOf(const EntryKey& entry) const {
  const auto found = leads_.find(entry);
  return found == leads_.end() ? 0 : found->second;
}

TableResult ReminderBook::Set(const EntryKey& entry, int minutes) {
  if (!IsLeadTime(minutes)) return table_result::kBadArgument;
  if (minutes == 0) {
    // Without its table no lead was ever stored: nothing to remove.
    if (!leads_.contains(entry) || !table_.IsOpen()) return table_result::kOk;
    const std::array<std::string, 2> key = {entry.first, entry.second};
    if (const TableResult r = table_.Remove(key); r != table_result::kOk) return r;
    leads_.erase(entry);
    return table_result::kOk;
  }
  if (!table_.IsOpen()) return table_result::kBadHandle;
  if (const TableResult r = table_.Put({entry.first, entry.second, std::to_string(minutes)});
      r != table_result::kOk) {
    return r;
  }
  leads_[entry] = minutes;
  return table_result::kOk;
}

TableResult ReminderBook::Move(const EntryKey& from, const EntryKey& to) {
  if (from == to) return table_result::kOk;
  // The lead must be read before Remove erases it. When Set fails the old row is already gone;
  // BeginChanges and EndChanges around the move make both steps one.
  const int lead = LeadOf(from);
  if (const TableResult r = Remove(from); r != table_result::kOk) return r;
  return lead == 0 ? table_result::kOk : Set(to, lead);
}

TableResult ReminderBook::EndChanges(bool keep) {
  const TableResult result = table_.EndChanges(keep);
  // Set changed the map at once, so after a roll-back or a failed commit the map is read from the
  // table again. The result returned is that of EndChanges, not of the reading.
  if (!keep || result != table_result::kOk) Reload();
  return result;
}
