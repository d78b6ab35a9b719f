#include "addressbook/birthday_reminder_table.h"

#include <algorithm>
#include <charconv>

#include "addressbook/contact_more_table.h"
#include "platform/tables/keyed_table.h"

namespace {

constexpr std::array<std::string_view, 2> kFieldNames = {"Name", "Days Before"};
constexpr std::array<std::string_view, 2> kFieldTypes = {"A80", "A3"};
constexpr KeyedTableShape kShape = {kBirthdayReminderTableName, kFieldNames, kFieldTypes, 1};

enum Field { kName = 1, kDaysBefore = 2 };

constexpr std::size_t kReadBufferSize = 8;

// The days of a stored text, kNoBirthdayReminder for a text that is not an offered lead.
int DaysOfText(std::string_view text) {
  int days = kNoBirthdayReminder;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), days);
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
      return IsBirthdayReminder(daysBefore) ? std::to_string(daysBefore) + " days before"
                                            : "None";
  }
}

std::string BirthdayReminderPhrase(int daysBefore) {
  switch (daysBefore) {
    case 0: return "";
    case 1: return "in 1 day";
    case 7: return "in 1 week";
    default: return "in " + std::to_string(daysBefore) + " days";
  }
}

BirthdayReminderTable::~BirthdayReminderTable() {
  if (open_) Close();
}

TableResult BirthdayReminderTable::Open() {
  const KeyedTableOpening opening = OpenKeyedTable(engine_, kShape);
  if (opening.existsCheck != table_result::kOk) {
    if (opening.Opened()) engine_.CloseTable(opening.table);
    return opening.existsCheck;
  }
  if (!opening.Opened()) return opening.result;
  if (const TableResult r = CheckedFields(engine_, opening.record, int(kFieldNames.size()));
      r != table_result::kOk) {
    engine_.CloseTable(opening.table);
    return r;
  }
  table_ = opening.table;
  record_ = opening.record;
  open_ = true;
  return table_result::kOk;
}

TableResult BirthdayReminderTable::Close() {
  if (!open_) return table_result::kOk;
  open_ = false;
  return engine_.CloseTable(table_);  // its record buffer with it
}

TableResult BirthdayReminderTable::Find(std::string_view name) {
  if (const TableResult r = engine_.EmptyRecord(record_); r != table_result::kOk) return r;
  if (const TableResult r = engine_.PutText(record_, kName, name); r != table_result::kOk) return r;
  return engine_.FindByKey(table_, record_, 1, SearchMode::kFirst);
}

TableResult BirthdayReminderTable::Read(std::string_view name, int& daysBefore) {
  daysBefore = kNoBirthdayReminder;
  if (leftOut_) return table_result::kOk;
  TableResult result = Find(name);
  if (result == table_result::kNoMoreMatches) return table_result::kOk;
  if (result == table_result::kOk) result = engine_.FetchCurrent(table_, record_);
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
  if (daysBefore != kNoBirthdayReminder && !IsBirthdayReminder(daysBefore)) {
    return table_result::kBadArgument;
  }
  if (leftOut_) return table_result::kOk;
  const TableResult found = Find(name);
  if (found != table_result::kOk && found != table_result::kNoMoreMatches) return found;
  if (daysBefore == kNoBirthdayReminder) {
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
    return days == kNoBirthdayReminder || take(row[0].text, days);
  });
}

TableResult ScanBirthdayReminders(TableEngine& engine, const BirthdayReminderTable::Take& take) {
  if (const TableResult started = engine.Start("Solven", 0);
      started != table_result::kOk && started != table_result::kAlreadyStarted) {
    return started;
  }
  bool exists = false;
  if (const TableResult r = engine.TableExists(kBirthdayReminderTableName, exists);
      r != table_result::kOk) {
    return r;
  }
  if (!exists) return table_result::kOk;
  BirthdayReminderTable table(engine);
  if (const TableResult r = table.Open(); r != table_result::kOk) return r;
  const TableResult scanned = table.Scan(take);
  const TableResult closed = table.Close();
  return scanned != table_result::kOk ? scanned : closed;
}
