#include "schedule/ics_export.h"

#include <libical/ical.h>

#include <cstdio>
#include <memory>

#include "schedule/ics_utf8.h"
#include "schedule/time_text.h"

namespace {

struct ComponentFree {
  void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};
using Component = std::unique_ptr<icalcomponent, ComponentFree>;

std::string Digits(int value, int width) {
  char text[16];
  std::snprintf(text, sizeof text, "%0*d", width, value);
  return text;
}

std::string DateDigits(const CalendarDate& date) {
  return Digits(date.year, 4) + Digits(date.month, 2) + Digits(date.day, 2);
}

void AddAlarm(icalcomponent* event, const std::string& title) {
  icalcomponent* alarm = icalcomponent_new_valarm();
  icalcomponent_add_property(alarm, icalproperty_new_action(ICAL_ACTION_DISPLAY));
  icalcomponent_add_property(alarm, icalproperty_new_trigger(icaltriggertype_from_string("PT0S")));
  icalcomponent_add_property(alarm,
                             icalproperty_new_description(title.empty() ? " " : title.c_str()));
  icalcomponent_add_component(event, alarm);
}

bool Writable(const CalendarDate& date) {
  return date.year >= kFirstIcsYear && date.year <= kLastIcsYear;
}

}  // namespace

std::string MadeUid(const ScheduleEntry& entry) {
  const std::optional<CalendarDate> date = ReadDateText(entry.date);
  const std::optional<StoredTimeParts> time = ReadStoredTime(entry.time);
  if (!date || !time) return {};
  return DateDigits(*date) + "T" + Digits(time->hour, 2) + Digits(time->minute, 2) +
         "00@solvenna.schedule";
}

std::optional<std::string> RecurrenceText(const CalendarDate& start, const RepeatRule& rule) {
  std::string text;
  switch (rule.kind) {
    case RepeatKind::kNone: return std::nullopt;
    case RepeatKind::kDaily: text = "FREQ=DAILY"; break;
    case RepeatKind::kWeekly: text = "FREQ=WEEKLY"; break;
    case RepeatKind::kMonthly:
      text = "FREQ=MONTHLY";
      if (start.day >= 29) {
        text += ";BYMONTHDAY=28";
        for (int day = 29; day <= start.day; ++day) text += "," + std::to_string(day);
        text += ";BYSETPOS=-1";
      }
      break;
    case RepeatKind::kYearly:
      text = "FREQ=YEARLY";
      if (start.month == 2 && start.day == 29) text += ";BYMONTH=2;BYMONTHDAY=28,29;BYSETPOS=-1";
      break;
  }
  // The start has no time zone, so the last day is given in local time too.
  if (rule.until) text += ";UNTIL=" + DateDigits(*rule.until) + "T235959";
  return text;
}

IcsWriter::IcsWriter(std::ostream& out, std::string stamp) : out_(out), stamp_(std::move(stamp)) {
  out_ << "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Corvi//Solvenna//EN\r\n"
          "CALSCALE:GREGORIAN\r\n";
}

bool IcsWriter::Write(const IcsEvent& item) {
  const ScheduleEntry& entry = item.entry;
  const std::optional<CalendarDate> date = ReadDateText(entry.date);
  const std::optional<StoredTimeParts> time = ReadStoredTime(entry.time);
  if (!date || !time || !Writable(*date)) return false;
  if (item.rule.kind != RepeatKind::kNone && item.rule.until && !Writable(*item.rule.until)) {
    return false;
  }

  Component event(icalcomponent_new_vevent());
  // Texts of older tables may hold bytes that are no UTF-8; the file never does.
  bool repaired = false;
  const std::string uid = ValidUtf8(item.uid.empty() ? MadeUid(entry) : item.uid, repaired);
  const std::string title = ValidUtf8(entry.title, repaired);
  const std::string note = ValidUtf8(entry.note, repaired);
  icalcomponent_add_property(event.get(), icalproperty_new_uid(uid.c_str()));
  icalcomponent_add_property(event.get(),
                             icalproperty_new_dtstamp(icaltime_from_string(stamp_.c_str())));
  icaltimetype start = icaltime_null_time();
  start.year = date->year;
  start.month = date->month;
  start.day = date->day;
  start.hour = time->hour;
  start.minute = time->minute;
  icalcomponent_add_property(event.get(), icalproperty_new_dtstart(start));
  if (!title.empty()) {
    icalcomponent_add_property(event.get(), icalproperty_new_summary(title.c_str()));
  }
  if (!note.empty()) {
    icalcomponent_add_property(event.get(), icalproperty_new_description(note.c_str()));
  }
  if (const std::optional<std::string> rrule = RecurrenceText(*date, item.rule)) {
    icalcomponent_add_property(
        event.get(), icalproperty_new_rrule(icalrecurrencetype_from_string(rrule->c_str())));
  }
  if (entry.alarm != 0) AddAlarm(event.get(), title);

  char* text = icalcomponent_as_ical_string_r(event.get());
  if (!text) return false;
  out_ << text;
  icalmemory_free_buffer(text);
  ++written_;
  return true;
}

bool IcsWriter::Finish() {
  out_ << "END:VCALENDAR\r\n";
  out_.flush();
  return bool(out_);
}
