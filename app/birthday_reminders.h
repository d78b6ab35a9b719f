// The reminders of the address book's birthdays, rung by the main window's clock tick through
// the alarm notice, with its snoozes: "in 1 day: Birthday: Ana Lopez (40)" at 9:00 AM of the
// reminder's day, or "Birthday: Ana Lopez (40)" on the day itself. Reminders that fell while
// the program was closed, or while the machine slept, join the schedule's "Missed alarms:".
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "addressbook/birthday.h"
#include "platform/tables/table_engine.h"
#include "schedule/calendar_date.h"
#include "schedule/pending_alarms.h"

class QWidget;

struct KeptBirthdayReminder {
  std::string name;
  Birthday birthday;
  int daysBefore = 0;
};

// The reminders of the book in the engine's folder whose contact has a birthday, in Name order.
std::vector<KeptBirthdayReminder> ReadBirthdayReminders(TableEngine& engine);

struct BirthdayRing {
  std::int64_t minute = 0;  // the minute number it rings at
  CalendarDate birthdayDay;
  std::string line;  // "Birthday: Ana Lopez (40)", the age of that day's year
  int daysBefore = 0;
};

// Whether 9:00 AM of some day falls after the minute after, up to upTo (minute numbers): most
// clock ticks pass none, and then the reminders are not read.
bool ReminderMinuteBetween(std::int64_t after, std::int64_t upTo);

// The rings after the minute after up to the minute upTo, both minute numbers, earliest first
// (one minute in Name order); at most the last month's, as for missed alarms.
std::vector<BirthdayRing> BirthdayRingsBetween(const std::vector<KeptBirthdayReminder>& reminders,
                                               std::int64_t after, std::int64_t upTo);

// "in 1 week: Birthday: Ana Lopez (40)", or the line alone on the day.
std::string BirthdayNoticeText(const BirthdayRing& ring);

// A ring as a line of the "Missed alarms:" notice: its day and 09:00AM, and its notice text.
PendingAlarm MissedAlarmOf(const BirthdayRing& ring);

// Both lists of missed alarms in one, by the day and time they name, the first list's first
// where two name the same minute.
std::vector<PendingAlarm> MergedMissedAlarms(std::vector<PendingAlarm> first,
                                             std::vector<PendingAlarm> second);

class BirthdayAlarms {
 public:
  explicit BirthdayAlarms(TableEngine& engine = SharedTableEngine());
  ~BirthdayAlarms();
  BirthdayAlarms(const BirthdayAlarms&) = delete;
  BirthdayAlarms& operator=(const BirthdayAlarms&) = delete;

  // At start, before the schedule keeps its own look: the reminders since the program last
  // looked (none at the first start), up to the minute before now by the clock.
  std::vector<PendingAlarm> TakeMissedAtStart();
  // The alarm step of a clock tick: rings the reminders due since the last tick and the ones
  // snoozed, each in its own notice over owner once the running handler has returned. After the
  // clock jumped ahead (a machine that slept) those of the jump are answered as missed instead.
  std::vector<PendingAlarm> Tick(QWidget* owner);

 private:
  struct Snoozed;

  TableEngine& engine_;
  std::int64_t lastLook_ = 0;
  // Shared with the notices open, which may outlive this.
  std::shared_ptr<std::vector<Snoozed>> snoozed_;
};
