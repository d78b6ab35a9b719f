/*
 * Turns the birthday reminders of the address book into notices by asking which 9:00 AM minutes
 * fall between the last look and now. TakeMissedAtStart runs first and sets lastLook_; every Tick
 * then covers the minutes after lastLook_ and moves it on to now. Both build their rings with
 * BirthdayRingsBetween, whose window leaves out its first minute and includes its last, so
 * neighbouring looks neither repeat nor skip a ring. Snoozed notices come back through a list
 * shared with the open notices.
 */
#include "app/birthday_reminders.h"

#include <algorithm>
#include <set>

#include "addressbook/birthday_reminder_table.h"
#include "schedule/alarm_lookout.h"
#include "schedule/alarm_ring.h"
#include "schedule/repeat_rule.h"
#include "schedule/time_text.h"

namespace {

// The sort key for merging: the alarm's day with the time read from its text. A time that cannot
// be read counts as midnight, which puts the alarm first on its day.
std::int64_t MinuteNamedBy(const PendingAlarm& alarm) {
  const std::optional<StoredTimeParts> time = ReadStoredTime(alarm.time);
  return MinuteNumber(alarm.day, time ? time->hour : 0, time ? time->minute : 0);
}

}  // namespace

struct BirthdayAlarms::Snoozed {
  std::int64_t minute;
  std::string text;
};

// The scan only gathers names and leads; the birthdays are then fetched for all the names in one
// call. A reminder whose name has no birthday there is dropped, and the others keep the scan's
// order.
std::vector<KeptBirthdayReminder> ReadBirthdayReminders(TableEngine& engine) {
  std::vector<std::pair<std::string, int>> leads;
  std::set<std::string, std::less<>> names;
  ScanBirthdayReminders(engine, [&](std::string_view name, int days) {
    leads.emplace_back(std::string(name), days);
    names.emplace(name);
    return true;
  });
  const auto birthdays = BirthdaysOfNames(engine, names);
  std::vector<KeptBirthdayReminder> reminders;
  for (auto& [name, days] : leads) {
    if (const auto found = birthdays.find(name); found != birthdays.end()) {
      reminders.push_back({std::move(name), found->second, days});
    }
  }
  return reminders;
}

// A span of a full day must contain a 9:00. In a shorter one, the 9:00 of upTo's day is tried
// first; if it lies after upTo, yesterday's only has to be later than after. From Monday 8:00 to
// Tuesday 7:00, Tuesday's 9:00 is too late but Monday's counts.
bool ReminderMinuteBetween(std::int64_t after, std::int64_t upTo) {
  if (upTo <= after) return false;
  if (upTo - after >= kMinutesPerDay) return true;
  const std::int64_t ring = DayOfMinute(upTo) * kMinutesPerDay + kBirthdayReminderMinuteOfDay;
  return (ring > after && ring <= upTo) || ring - kMinutesPerDay > after;
}

std::vector<BirthdayRing> BirthdayRingsBetween(const std::vector<KeptBirthdayReminder>& reminders,
                                               std::int64_t after, std::int64_t upTo) {
  std::vector<BirthdayRing> rings;
  // Limits the look back, so a long absence neither floods the notice nor runs the day loop over
  // years.
  after = std::max(after, upTo - kMissedAlarmDays * kMinutesPerDay);
  if (reminders.empty() || upTo <= after) return rings;
  for (std::int64_t day = DayOfMinute(after); day <= DayOfMinute(upTo); ++day) {
    const std::int64_t minute = day * kMinutesPerDay + kBirthdayReminderMinuteOfDay;
    // The 9:00 of the first day may already be covered and that of the last day still to come.
    if (minute <= after || minute > upTo) continue;
    for (const KeptBirthdayReminder& reminder : reminders) {
      // The birthday lies the lead after the ring day, and the age is counted for its year: a ring
      // on 30 December 2025 with a lead of 7 days is for 6 January 2026 and gives the age of 2026.
      const CalendarDate date = DateOfDayNumber(day + reminder.daysBefore);
      if (!IsBirthdayOn(reminder.birthday, date.year, date.month, date.day)) continue;
      rings.push_back({minute, date,
                       BirthdayLine({reminder.name, AgeIn(reminder.birthday, date.year)}),
                       reminder.daysBefore});
    }
  }
  return rings;
}

std::string BirthdayNoticeText(const BirthdayRing& ring) {
  const std::string phrase = BirthdayReminderPhrase(ring.daysBefore);
  return phrase.empty() ? ring.line : phrase + ": " + ring.line;
}

PendingAlarm MissedAlarmOf(const BirthdayRing& ring) {
  PendingAlarm alarm;
  alarm.hour = kBirthdayReminderMinuteOfDay / 60;
  alarm.minute = kBirthdayReminderMinuteOfDay % 60;
  alarm.title = BirthdayNoticeText(ring);
  // The text must agree with hour and minute, since MergedMissedAlarms places the alarm by this
  // text and the day.
  alarm.time = FormatStoredTime(alarm.hour, alarm.minute);
  alarm.day = DateOfDayNumber(DayOfMinute(ring.minute));
  return alarm;
}

// Both lists must already be in order of MinuteNamedBy, as std::merge requires.
std::vector<PendingAlarm> MergedMissedAlarms(std::vector<PendingAlarm> first,
                                             std::vector<PendingAlarm> second) {
  std::vector<PendingAlarm> merged;
  merged.reserve(first.size() + second.size());
  std::merge(std::make_move_iterator(first.begin()), std::make_move_iterator(first.end()),
             std::make_move_iterator(second.begin()), std::make_move_iterator(second.end()),
             std::back_inserter(merged), [](const PendingAlarm& a, const PendingAlarm& b) {
               return MinuteNamedBy(a) < MinuteNamedBy(b);
             });
  return merged;
}

BirthdayAlarms::BirthdayAlarms(TableEngine& engine)
    : engine_(engine), lastLook_(CurrentMinuteNumber() - 1),
      snoozed_(std::make_shared<std::vector<Snoozed>>()) {}

BirthdayAlarms::~BirthdayAlarms() = default;

std::vector<PendingAlarm> BirthdayAlarms::TakeMissedAtStart() {
  const std::int64_t now = CurrentMinuteNumber();
  std::vector<PendingAlarm> missed;
  AlarmLookout lookout(engine_);
  std::optional<std::int64_t> lastLook;
  // Without a readable last look, as at a first start, nothing counts as missed.
  if (lookout.Open() == table_result::kOk) lastLook = lookout.LastLook();
  if (lastLook && *lastLook < now - 1) {
    for (const BirthdayRing& ring :
         BirthdayRingsBetween(ReadBirthdayReminders(engine_), *lastLook, now - 1)) {
      missed.push_back(MissedAlarmOf(ring));
    }
  }
  // The current minute's reminders ring at the first tick.
  lastLook_ = now - 1;
  return missed;
}

std::vector<PendingAlarm> BirthdayAlarms::Tick(QWidget* owner) {
  const std::int64_t now = CurrentMinuteNumber();
  std::vector<PendingAlarm> missed;
  std::vector<std::string> due;
  // Otherwise the window would stay empty until the clock had caught up with the old lastLook_.
  if (now < lastLook_) lastLook_ = now - 1;  // the clock was set back: look on from now
  if (ReminderMinuteBetween(lastLook_, now)) {
    const bool jumped = now - lastLook_ > kClockJumpMinutes;
    for (const BirthdayRing& ring :
         BirthdayRingsBetween(ReadBirthdayReminders(engine_), lastLook_, now)) {
      // After a jump, a ring of the current minute is still on time and gets its own notice.
      if (jumped && ring.minute < now) {
        missed.push_back(MissedAlarmOf(ring));
      } else {
        due.push_back(BirthdayNoticeText(ring));
      }
    }
  }
  lastLook_ = std::max(lastLook_, now);
  std::vector<Snoozed>& snoozed = *snoozed_;
  // Sorting puts the due snoozes at the front, to be moved out and erased as one range; the stable
  // sort keeps those of one minute in the order they were snoozed.
  std::stable_sort(snoozed.begin(), snoozed.end(),
                   [](const Snoozed& a, const Snoozed& b) { return a.minute < b.minute; });
  const auto firstLater = std::find_if(snoozed.begin(), snoozed.end(),
                                       [now](const Snoozed& s) { return s.minute > now; });
  for (auto it = snoozed.begin(); it != firstLater; ++it) due.push_back(std::move(it->text));
  snoozed.erase(snoozed.begin(), firstLater);

  // The notices hold the list weakly: a snooze chosen after this object is gone finds no list and
  // is dropped.
  const std::weak_ptr<std::vector<Snoozed>> list = snoozed_;
  for (std::string& text : due) {
    RingNoticeSoon(owner, text, [list, text](int minutes) {
      if (const auto alive = list.lock()) alive->push_back({CurrentMinuteNumber() + minutes, text});
    });
  }
  return missed;
}
