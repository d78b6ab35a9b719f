/*
 * Turns schedule entries into iCalendar text on a stream, with libical building each event and
 * supplying the time zones. The IcsWriter constructor writes the calendar's head and, if it can, a
 * VTIMEZONE; each Write then checks an entry, builds its VEVENT in memory and puts it out in one
 * piece, and Finish closes the calendar. The TZID found at the start is kept in zone_ and governs
 * both the event's times and the form of UNTIL, so the two agree.
 */
#include "schedule/ics_export.h"

#include <libical/ical.h>

#include <unistd.h>

#include <climits>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>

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

constexpr std::string_view kLocationLabel = "Location: ";

void AddAlarm(icalcomponent* event, const std::string& title, int lead) {
  icalcomponent* alarm = icalcomponent_new_valarm();
  icalcomponent_add_property(alarm, icalproperty_new_action(ICAL_ACTION_DISPLAY));
  // The trigger counts from the start of the event, and the minus sign puts it before: a lead of
  // 15 gives "-PT15M", a lead of 0 gives "PT0S", the start itself.
  const std::string trigger = lead > 0 ? "-PT" + std::to_string(lead) + "M" : "PT0S";
  const icaltriggertype when = icaltriggertype_from_string(trigger.c_str());
  icalcomponent_add_property(alarm, icalproperty_new_trigger(when));
  // A DISPLAY alarm must carry a DESCRIPTION, so an empty title becomes a blank.
  icalcomponent_add_property(alarm,
                             icalproperty_new_description(title.empty() ? " " : title.c_str()));
  icalcomponent_add_component(event, alarm);
}

bool Writable(const CalendarDate& date) {
  return date.year >= kFirstIcsYear && date.year <= kLastIcsYear;
}

// The end of the last day of a series: in UTC when the start is a time of a zone, otherwise a
// local time as the start is.
std::string UntilText(const CalendarDate& until, const std::string& zone) {
  const std::string local = DateDigits(until) + "T235959";
  icaltimezone* known =
      zone.empty() ? nullptr : icaltimezone_get_builtin_timezone_from_tzid(zone.c_str());
  // Without a known zone, or in a year whose times are not moved between zones, the text stays
  // local and has no "Z". Otherwise a last day of March 7, 1996 in Berlin, then an hour ahead of
  // UTC, becomes "19960307T225959Z".
  if (!known || until.year < kFirstZoneYear || until.year > kLastZoneYear) return local;
  icaltimetype end = icaltime_null_time();
  end.year = until.year;
  end.month = until.month;
  end.day = until.day;
  end.hour = 23;
  end.minute = 59;
  end.second = 59;
  const time_t instant = icaltime_as_timet_with_zone(end, known);
  std::tm utc{};
  if (!gmtime_r(&instant, &utc)) return local;
  return Digits(utc.tm_year + 1900, 4) + Digits(utc.tm_mon + 1, 2) + Digits(utc.tm_mday, 2) + "T" +
         Digits(utc.tm_hour, 2) + Digits(utc.tm_min, 2) + Digits(utc.tm_sec, 2) + "Z";
}

}  // namespace

// Built from the date and time alone, so a changed title or note keeps the UID: March 7, 1996 at
// 21:30 starts it with "19960307T213000". Empty when either text cannot be read.
std::string MadeUid(const ScheduleEntry& entry) {
  const std::optional<CalendarDate> date = ReadDateText(entry.date);
  const std::optional<StoredTimeParts> time = ReadStoredTime(entry.time);
  if (!date || !time) return {};
  return DateDigits(*date) + "T" + Digits(time->hour, 2) + Digits(time->minute, 2) +
         "00@solvenna.schedule";
}

std::string LocalZoneName() {
  icalerror_set_errors_are_fatal(0);
  const auto known = [](std::string name) {
    if (!name.empty() && name[0] == ':') name.erase(0, 1);
    return !name.empty() && icaltimezone_get_builtin_timezone(name.c_str()) ? name : std::string();
  };
  // A TZ that is set decides alone: if its name is unknown the result is empty, and /etc/localtime
  // is not asked.
  if (const char* tz = std::getenv("TZ")) return known(tz);
  char target[PATH_MAX];
  const ssize_t length = readlink("/etc/localtime", target, sizeof target - 1);
  if (length <= 0) return {};
  // readlink adds no terminator, so the length it returns bounds the view. A link to
  // "/usr/share/zoneinfo/Europe/Berlin" gives "Europe/Berlin".
  const std::string_view path(target, std::size_t(length));
  constexpr std::string_view kZoneInfo = "zoneinfo/";
  const std::size_t at = path.find(kZoneInfo);
  return at == std::string_view::npos ? std::string()
                                      : known(std::string(path.substr(at + kZoneInfo.size())));
}

std::optional<std::string> RecurrenceText(const CalendarDate& start, const RepeatRule& rule,
                                          const std::string& zone) {
  std::string text;
  switch (rule.kind) {
    case RepeatKind::kNone: return std::nullopt;
    case RepeatKind::kDaily: text = "FREQ=DAILY"; break;
    case RepeatKind::kWeekly: text = "FREQ=WEEKLY"; break;
    case RepeatKind::kMonthly:
      text = "FREQ=MONTHLY";
      // A plain monthly rule would skip the months without that day. For a start on the 31st the
      // list is 28,29,30,31 and BYSETPOS=-1 takes the last one that exists: April 30, or February
      // 28 or 29.
      if (start.day >= 29) {
        text += ";BYMONTHDAY=28";
        for (int day = 29; day <= start.day; ++day) {
          text += ',';
          text += std::to_string(day);
        }
        text += ";BYSETPOS=-1";
      }
      break;
    case RepeatKind::kYearly:
      text = "FREQ=YEARLY";
      if (start.month == 2 && start.day == 29) text += ";BYMONTH=2;BYMONTHDAY=28,29;BYSETPOS=-1";
      break;
  }
  if (rule.until) {
    text += ";UNTIL=";
    text += UntilText(*rule.until, zone);
  }
  return text;
}

IcsWriter::IcsWriter(std::ostream& out, std::string stamp, const std::string& zone)
    : out_(out), stamp_(std::move(stamp)) {
  out_ << "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Corvi//Solvenna//EN\r\n"
          "CALSCALE:GREGORIAN\r\n";
  // zone_ stays empty on each early return here, so no time names a TZID whose VTIMEZONE was not
  // written.
  if (zone.empty()) return;
  icaltimezone* known = icaltimezone_get_builtin_timezone(zone.c_str());
  icalcomponent* component = known ? icaltimezone_get_component(known) : nullptr;
  if (!component) return;
  char* text = icalcomponent_as_ical_string_r(component);
  if (!text) return;
  out_ << text;
  icalmemory_free_buffer(text);
  // The TZID the VTIMEZONE names, which the times must give word for word.
  if (const char* tzid = icaltimezone_get_tzid(known)) zone_ = tzid;
}

bool IcsWriter::Write(const IcsEvent& item) {
  const ScheduleEntry& entry = item.entry;
  const std::optional<CalendarDate> date = ReadDateText(entry.date);
  const std::optional<StoredTimeParts> time = ReadStoredTime(entry.time);
  if (!date || !time || !Writable(*date)) return false;
  // The last day matters only for an entry that repeats, since kNone writes no RRULE.
  if (item.rule.kind != RepeatKind::kNone && item.rule.until && !Writable(*item.rule.until)) {
    return false;
  }

  // The date checks come before this and the text goes out only once the event is complete, so a
  // false return leaves the stream as it was. Properties added to the event belong to it and are
  // freed with it.
  Component event(icalcomponent_new_vevent());
  // Texts of older tables may hold bytes that are no UTF-8; the file never does.
  bool repaired = false;
  const std::string uid = ValidUtf8(item.uid.empty() ? MadeUid(entry) : item.uid, repaired);
  const std::string title = ValidUtf8(entry.title, repaired);
  std::string note = ValidUtf8(entry.note, repaired);
  std::string location;
  if (note.rfind(kLocationLabel, 0) == 0) {
    const std::size_t end = note.find('\n');
    // With no line break, end is npos and the count still covers the whole rest. A first line
    // "Location: Room 5" followed by "Bring keys" gives the place "Room 5" and the note "Bring
    // keys".
    location = note.substr(kLocationLabel.size(), end - std::min(end, kLocationLabel.size()));
    note = end == std::string::npos ? std::string() : note.substr(end + 1);
  }
  icalcomponent_add_property(event.get(), icalproperty_new_uid(uid.c_str()));
  icalcomponent_add_property(event.get(),
                             icalproperty_new_dtstamp(icaltime_from_string(stamp_.c_str())));
  icaltimetype start = icaltime_null_time();
  start.year = date->year;
  start.month = date->month;
  start.day = date->day;
  start.hour = time->hour;
  start.minute = time->minute;
  // The schedule keeps no end: an hour, or up to midnight, so the entry keeps to its day.
  icaltimetype end = start;
  icaltime_adjust(&end, 0, 1, 0, 0);
  // A start at 23:30 would end at 00:30 the next day; clearing the time makes that 00:00, the
  // midnight that closes the first day.
  if (end.day != start.day) end.hour = end.minute = 0;
  icalproperty* startProperty = icalproperty_new_dtstart(start);
  icalproperty* endProperty = icalproperty_new_dtend(end);
  if (!zone_.empty()) {
    icalproperty_add_parameter(startProperty, icalparameter_new_tzid(zone_.c_str()));
    icalproperty_add_parameter(endProperty, icalparameter_new_tzid(zone_.c_str()));
  }
  icalcomponent_add_property(event.get(), startProperty);
  icalcomponent_add_property(event.get(), endProperty);
  if (!title.empty()) {
    icalcomponent_add_property(event.get(), icalproperty_new_summary(title.c_str()));
  }
  if (!note.empty()) {
    icalcomponent_add_property(event.get(), icalproperty_new_description(note.c_str()));
  }
  if (!location.empty()) {
    icalcomponent_add_property(event.get(), icalproperty_new_location(location.c_str()));
  }
  if (const std::optional<std::string> rrule = RecurrenceText(*date, item.rule, zone_)) {
    icalcomponent_add_property(
        event.get(), icalproperty_new_rrule(icalrecurrencetype_from_string(rrule->c_str())));
  }
  if (entry.alarm != 0) AddAlarm(event.get(), title, item.lead);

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
  // The stream's error state lasts until it is cleared, so this one test also reports a failure
  // during an earlier Write, which does not look at the stream itself.
  return bool(out_);
}
