/*
 * Stores a contact's reminder as the decimal text of its days and turns that text back into a
 * number. Read and Write both start with the inherited Find, which leaves the Name alone in
 * record_ and answers whether a row exists; the fetch, update or delete that follows works on the
 * row found. Texts read singly or by a scan go through DaysOfText, so a value that is not offered
 * comes out as no reminder. With leftOut_ set, no method here reaches the engine.
 */
#include "addressbook/birthday_reminder_table.h"

#include <algorithm>
#include <charconv>

#include "platform/tables/keyed_table.h"

namespace {

constexpr std::array<std::string_view, 2> kFieldNames = {"Name", "Days Before"};
constexpr std::array<std::string_view, 2> kFieldTypes = {"A80", "A3"};
constexpr KeyedTableShape kShape = {kBirthdayReminderTableName, kFieldNames, kFieldTypes, 1};

// Field numbers count from 1 in the order of kFieldNames, and Find puts the Name into field 1, so
// it must stay first. A scanned row counts from 0: there the days are row[1].
enum Field { kName = 1, kDaysBefore = 2 };

constexpr std::size_t kReadBufferSize = 8;

// The days of a stored text, kNoBirthdayReminder for a text that is not an offered lead.
int DaysOfText(std::string_view text) {
  int days = kNoBirthdayReminder;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), days);
  // The whole text must be one offered number: "7" gives 7, while "7 ", "5" and the empty text all
  // give no reminder.
  if (error != std::errc() || end != text.data() + text.size() || !IsBirthdayReminder(days)) {
    return kNoBirthdayReminder;
  }
  return days;
}

}  // namespace

bool IsBirthdayReminder(int daysBefore) {
  return std::ranges::find(kBirthdayReminderDays, daysBefore) != kBirthdayReminderDays.end();
}

std::string BirthdayReminderName(int daysBefore) {
  switch (daysBefore) {
    case 0: return "On the day, 9:00 AM";
    case 1: return "1 day before";
    case 7: return "1 week before";
    default:
      // Of the offered leads only 2 comes here, as "2 days before"; -1 or 5 reads "None".
      return IsBirthdayReminder(daysBefore) ? std::to_string(daysBefore) + " days before"
                                            : "None";
  }
}

std::string BirthdayReminderPhrase(int daysBefore) {
  switch (daysBefore) {
    case 0: return "";
    case 1: return "in 1 day";
    case 7: return "in 1 week";
    // Nothing is checked here, so the caller passes an offered lead; -1 would read "in -1 days".
    default: return "in " + std::to_string(daysBefore) + " days";
  }
}

BirthdayReminderTable::BirthdayReminderTable(TableEngine& engine)
    : NameKeyedTable(engine, kShape) {}

TableResult BirthdayReminderTable::Read(std::string_view name, int& daysBefore) {
  // Set before the first return, so a missing row or a failure also leaves no reminder.
  daysBefore = kNoBirthdayReminder;
  if (leftOut_) return table_result::kOk;
  TableResult result = Find(name);
  if (result == table_result::kNoMoreMatches) return table_result::kOk;
  if (result == table_result::kOk) result = engine_.FetchCurrent(table_, record_);
  // A blank field leaves text empty, which DaysOfText answers with no reminder.
  bool blank = false;
  if (result == table_result::kOk) result = engine_.IsBlank(record_, kDaysBefore, blank);
  std::string text;
  if (result == table_result::kOk && !blank) {
    result = engine_.GetText(record_, kDaysBefore, kReadBufferSize, text);
  }
  if (result == table_result::kOk) daysBefore = DaysOfText(text);
  return result;
}

TableResult BirthdayReminderTable::Write(std::string_view name, int daysBefore) {
  // Checked before leftOut_, so a lead that is not offered is refused even when the table is left
  // out.
  if (daysBefore != kNoBirthdayReminder && !IsBirthdayReminder(daysBefore)) {
    return table_result::kBadArgument;
  }
  if (leftOut_) return table_result::kOk;
  const TableResult found = Find(name);
  if (found != table_result::kOk && found != table_result::kNoMoreMatches) return found;
  if (daysBefore == kNoBirthdayReminder) {
    // Removing a reminder that is not there counts as done.
    return found == table_result::kOk ? engine_.DeleteCurrent(table_) : table_result::kOk;
  }
  if (const TableResult r = engine_.PutText(record_, kDaysBefore, std::to_string(daysBefore));
      r != table_result::kOk) {
    return r;
  }
  return found == table_result::kOk ? engine_.UpdateCurrent(table_, record_)
                                    : engine_.InsertRecord(table_, record_);
}

TableResult BirthdayReminderTable::Scan(const Take& take) {
  if (leftOut_) return table_result::kOk;
  return engine_.ScanRecords(table_, [&take](std::span<const FieldValue> row) {
    if (row.size() < 2 || row[0].kind != FieldValue::Kind::kText ||
        row[1].kind != FieldValue::Kind::kText) {
      return true;
    }
    const int days = DaysOfText(row[1].text);
    // true goes on with the scan, so a row without an offered lead is passed over and does not end
    // it.
    return days == kNoBirthdayReminder || take(row[0].text, days);
  });
}

TableResult ScanBirthdayReminders(TableEngine& engine, const BirthdayReminderTable::Take& take) {
  return ScanIfMade<BirthdayReminderTable>(engine, kBirthdayReminderTableName, take);
}
