// The table "rolorem" beside "rolodex": the reminder of a contact's birthday, as the number of
// days before it (0: on the day), a record per Name that has one, keyed by the Name as
// "rolodex" is. A reminder rings at 9:00 AM of its day. Failures are answered with the
// engine's result; the address store reports them.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "addressbook/name_keyed_table.h"
#include "platform/tables/table_engine.h"

inline constexpr std::string_view kBirthdayReminderTableName = "rolorem";

// No reminder.
inline constexpr int kNoBirthdayReminder = -1;
// The days before a birthday a reminder can ring, in the order the dialog offers them after
// "None". A birthday lasts the whole day, so leads shorter than a day would all ring on it.
inline constexpr std::array<int, 4> kBirthdayReminderDays = {0, 1, 2, 7};
// The minute of its day a reminder rings at: 9:00 AM.
inline constexpr int kBirthdayReminderMinuteOfDay = 9 * 60;

// "None", "On the day, 9:00 AM", "1 day before", "2 days before", "1 week before".
std::string BirthdayReminderName(int daysBefore);
// "in 1 day", "in 2 days", "in 1 week"; empty on the day.
std::string BirthdayReminderPhrase(int daysBefore);
bool IsBirthdayReminder(int daysBefore);

// Left out (a file that cannot be used), no Name has a reminder, and none is kept.
class BirthdayReminderTable : public NameKeyedTable {
 public:
  explicit BirthdayReminderTable(TableEngine& engine);

  // The Name's days before, kNoBirthdayReminder when it has none.
  TableResult Read(std::string_view name, int& daysBefore);
  // Keeps the Name's reminder, or removes it for kNoBirthdayReminder; kBadArgument for days
  // not offered.
  TableResult Write(std::string_view name, int daysBefore);
  TableResult Remove(std::string_view name) { return Write(name, kNoBirthdayReminder); }

  // Every reminder in Name order, read by one query; a row whose days are not offered is left
  // out. take answers false to stop.
  using Take = std::function<bool(std::string_view name, int daysBefore)>;
  TableResult Scan(const Take& take);
};

// One scan of the table without holding it open, for a caller that has no address store (the
// calendar's reminders): nothing when the table was never made, and it is not made then.
TableResult ScanBirthdayReminders(TableEngine& engine, const BirthdayReminderTable::Take& take);
