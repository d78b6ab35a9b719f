#include "schedule/ics_import.h"

#include <libical/ical.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <ctime>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string_view>
#include <tuple>

#include "platform/tables/text_width.h"
#include "schedule/ics_rule_limits.h"
#include "schedule/ics_utf8.h"
#include "platform/tables/text_cut.h"
#include "schedule/time_text.h"

namespace {

constexpr std::size_t kChunkBytes = 64 * 1024;
// Components inside components, counted from the event: a VALARM in a VEVENT is 2.
constexpr std::size_t kMaxNesting = 16;
constexpr std::size_t kMaxTimeZones = 256;
constexpr std::size_t kMaxSystemZones = 32;
// The cost (see ZoneCost) of all the zones of one file.
constexpr int kMaxZoneCostPerFile = 2 * kMaxZoneCost;
// libical converts through a zone's changes year by year: years far off are taken as they are.
constexpr int kMaxRecurrenceSteps = 100000;
constexpr std::int64_t kWindowDays = 731;  // two years and a leap day
// The entries one event of several days may add for the days after its first.
constexpr std::size_t kMaxSpreadEntries = 5 * kMaxOccurrences;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kLocationLabel = "Location: ";

struct ComponentFree {
  void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};
using Component = std::unique_ptr<icalcomponent, ComponentFree>;

struct ZoneFree {
  void operator()(icaltimezone* z) const { icaltimezone_free(z, 1); }
};
using Zone = std::unique_ptr<icaltimezone, ZoneFree>;

struct IteratorFree {
  void operator()(icalrecur_iterator* i) const { icalrecur_iterator_free(i); }
};

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  }
  return true;
}

// The component named by a BEGIN: or END: line, upper-cased and without trailing blanks.
std::string ComponentName(std::string_view line, std::size_t prefixLength) {
  std::string name;
  for (char c : line.substr(prefixLength)) {
    if (c == ' ' || c == '\t') break;
    name += char(std::toupper(static_cast<unsigned char>(c)));
  }
  return name;
}

// A local time of day on a calendar day.
struct LocalTime {
  CalendarDate date;
  int hour = 0;
  int minute = 0;
  friend auto operator<=>(const LocalTime& a, const LocalTime& b) {
    return std::make_tuple(DayNumber(a.date), a.hour, a.minute) <=>
           std::make_tuple(DayNumber(b.date), b.hour, b.minute);
  }
};

bool InYearRange(int year) { return year >= kFirstIcsYear && year <= kLastIcsYear; }

std::optional<LocalTime> FieldsOf(const icaltimetype& t) {
  if (!InYearRange(t.year)) return std::nullopt;
  const CalendarDate date{std::int16_t(t.year), std::uint8_t(t.day), std::uint8_t(t.month)};
  if (!IsValidDate(date)) return std::nullopt;
  if (t.is_date) return LocalTime{date, 0, 0};
  if (t.hour < 0 || t.hour > 23 || t.minute < 0 || t.minute > 59) return std::nullopt;
  return LocalTime{date, t.hour, t.minute};
}

class ZoneBook {
 public:
  void Add(const std::string& block) {
    if (zones_.size() >= kMaxTimeZones) return;
    icalcomponent* parsed = icalparser_parse_string(block.c_str());
    if (!parsed) return;
    if (icalcomponent_isa(parsed) != ICAL_VTIMEZONE_COMPONENT) {
      icalcomponent_free(parsed);
      return;
    }
    // A zone too costly to work out is left out: its times are then taken as the system's zone
    // of that name has them, or as local times.
    const std::optional<int> cost = ZoneCost(parsed, kFirstZoneYear, kLastZoneYear);
    if (!cost || zoneCost_ + *cost > kMaxZoneCostPerFile) {
      icalcomponent_free(parsed);
      return;
    }
    zoneCost_ += *cost;
    Zone zone(icaltimezone_new());
    if (!icaltimezone_set_component(zone.get(), parsed)) {
      icalcomponent_free(parsed);
      return;
    }
    const char* tzid = icaltimezone_get_tzid(zone.get());
    if (tzid) zones_[tzid] = std::move(zone);
  }

  // The zone a TZID names: the file's own, else the system's; null when neither knows it, or
  // when the file has already named kMaxTimeZones of the system's zones.
  icaltimezone* Find(const char* tzid) const {
    if (!tzid) return nullptr;
    if (const auto found = zones_.find(tzid); found != zones_.end()) return found->second.get();
    if (const auto found = systemZones_.find(tzid); found != systemZones_.end()) {
      return found->second;
    }
    if (systemZones_.size() >= kMaxSystemZones) return nullptr;
    icaltimezone* builtin = icaltimezone_get_builtin_timezone_from_tzid(tzid);
    if (!builtin) builtin = icaltimezone_get_builtin_timezone(tzid);
    systemZones_[tzid] = builtin;
    return builtin;
  }

 private:
  std::map<std::string, Zone> zones_;
  int zoneCost_ = 0;
  // The system's zones, which libical keeps until they are released at the end of the read.
  mutable std::map<std::string, icaltimezone*> systemZones_;
};

// A time of the file in local time: through its zone when it has one, as it is otherwise.
std::optional<LocalTime> ToLocal(const icaltimetype& t, icaltimezone* zone) {
  const bool utc = icaltime_is_utc(t);
  if (t.is_date || (!utc && !zone) || t.year < kFirstZoneYear || t.year > kLastZoneYear) {
    return FieldsOf(t);
  }
  const time_t instant =
      icaltime_as_timet_with_zone(t, utc ? icaltimezone_get_utc_timezone() : zone);
  std::tm local{};
  if (!localtime_r(&instant, &local)) return std::nullopt;
  icaltimetype converted = icaltime_null_time();
  converted.year = local.tm_year + 1900;
  converted.month = local.tm_mon + 1;
  converted.day = local.tm_mday;
  converted.hour = local.tm_hour;
  converted.minute = local.tm_min;
  return FieldsOf(converted);
}

icaltimezone* ZoneOf(icalproperty* property, const ZoneBook& zones) {
  icalparameter* tzid = icalproperty_get_first_parameter(property, ICAL_TZID_PARAMETER);
  return tzid ? zones.Find(icalparameter_get_tzid(tzid)) : nullptr;
}

bool ListEmpty(const short* list) { return list[0] == ICAL_RECURRENCE_ARRAY_MAX; }

std::vector<int> ListOf(const short* list, int size) {
  std::vector<int> values;
  for (int i = 0; i < size && list[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i) values.push_back(list[i]);
  return values;
}

// BYMONTHDAY=28,...,day;BYSETPOS=-1: the day, or the last day of a shorter month.
bool IsMonthEndForm(const icalrecurrencetype& r, int day) {
  std::vector<int> expected;
  for (int d = 28; d <= day; ++d) expected.push_back(d);
  std::vector<int> days = ListOf(r.by_month_day, ICAL_BY_MONTHDAY_SIZE);
  std::sort(days.begin(), days.end());
  return day >= 29 && days == expected &&
         ListOf(r.by_set_pos, ICAL_BY_SETPOS_SIZE) == std::vector<int>{-1};
}

// The rule as the schedule keeps it, when the file's rule means exactly the same days.
std::optional<RepeatKind> ExpressibleKind(const icalrecurrencetype& r, const CalendarDate& start,
                                          int startWeekDay) {
  if (r.interval > 1 || !ListEmpty(r.by_second) || !ListEmpty(r.by_minute) ||
      !ListEmpty(r.by_hour) || !ListEmpty(r.by_year_day) || !ListEmpty(r.by_week_no)) {
    return std::nullopt;
  }
  const std::vector<int> byDay = ListOf(r.by_day, ICAL_BY_DAY_SIZE);
  const std::vector<int> byMonthDay = ListOf(r.by_month_day, ICAL_BY_MONTHDAY_SIZE);
  const std::vector<int> byMonth = ListOf(r.by_month, ICAL_BY_MONTH_SIZE);
  const bool noSetPos = ListEmpty(r.by_set_pos);
  const bool monthEnd = IsMonthEndForm(r, start.day);
  switch (r.freq) {
    case ICAL_DAILY_RECURRENCE:
      if (byDay.empty() && byMonthDay.empty() && byMonth.empty() && noSetPos) {
        return RepeatKind::kDaily;
      }
      return std::nullopt;
    case ICAL_WEEKLY_RECURRENCE: {
      const bool sameDay =
          byDay.empty() ||
          (byDay.size() == 1 && icalrecurrencetype_day_position(short(byDay[0])) == 0 &&
           int(icalrecurrencetype_day_day_of_week(short(byDay[0]))) - 1 == startWeekDay);
      if (sameDay && byMonthDay.empty() && byMonth.empty() && noSetPos) return RepeatKind::kWeekly;
      return std::nullopt;
    }
    case ICAL_MONTHLY_RECURRENCE:
      if (!byDay.empty() || !byMonth.empty()) return std::nullopt;
      // A plain monthly rule from the 29th on skips the shorter months; the schedule does not.
      if (noSetPos && (byMonthDay.empty() || byMonthDay == std::vector<int>{start.day}) &&
          start.day <= 28) {
        return RepeatKind::kMonthly;
      }
      if (monthEnd) return RepeatKind::kMonthly;
      return std::nullopt;
    case ICAL_YEARLY_RECURRENCE: {
      if (!byDay.empty()) return std::nullopt;
      const bool sameMonth = byMonth.empty() || byMonth == std::vector<int>{start.month};
      const bool leapDay = start.month == 2 && start.day == 29;
      if (sameMonth && noSetPos && !leapDay &&
          (byMonthDay.empty() || byMonthDay == std::vector<int>{start.day})) {
        return RepeatKind::kYearly;
      }
      if (leapDay && byMonth == std::vector<int>{2} && monthEnd) return RepeatKind::kYearly;
      return std::nullopt;
    }
    default: return std::nullopt;
  }
}

// About how many years count occurrences of a kind reach, rounded up.
std::int64_t YearsSpanned(RepeatKind kind, std::int64_t count) {
  switch (kind) {
    case RepeatKind::kDaily: return count / 365 + 1;
    case RepeatKind::kWeekly: return count * 7 / 365 + 1;
    case RepeatKind::kMonthly: return count / 12 + 1;
    default: return count;
  }
}

std::string Flattened(std::string text) {
  for (char& c : text) {
    if (c == '\r' || c == '\n' || c == '\t') c = ' ';
  }
  return text;
}

std::string WithoutCarriageReturns(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      if (i + 1 < text.size() && text[i + 1] == '\n') continue;
      out += '\n';
    } else {
      out += text[i];
    }
  }
  return out;
}

// The text cut to what a field of size (terminator included) holds, counted in characters.
std::string Fitted(std::string text, std::size_t size, int& shortened) {
  if (TextWidth(text) < size) return text;
  ++shortened;
  return CutText(text, size - 1);
}

std::string Repaired(std::string_view text, IcsItem& item) {
  bool repaired = false;
  std::string valid = ValidUtf8(text, repaired);
  if (repaired) ++item.repairedTexts;
  return valid;
}

class EventReader {
 public:
  EventReader(const ZoneBook& zones, const IcsReadOptions& options)
      : zones_(zones),
        budget_(options.repeatTime, options.repeatTimePerEvent),
        today_(DayNumber(options.today)),
        firstDay_(DayNumber(options.today) - kWindowDays),
        lastDay_(DayNumber(options.today) + kWindowDays) {}

  IcsItem Read(const std::string& block) {
    IcsItem item;
    Component event(icalparser_parse_string(block.c_str()));
    if (!event || icalcomponent_isa(event.get()) != ICAL_VEVENT_COMPONENT) {
      item.refusal = IcsRefusal::kNoStart;
      return item;
    }
    if (const char* uid = icalcomponent_get_uid(event.get())) item.uid = Repaired(uid, item);
    icalproperty* startProperty =
        icalcomponent_get_first_property(event.get(), ICAL_DTSTART_PROPERTY);
    if (!startProperty) {
      item.refusal = IcsRefusal::kNoStart;
      return item;
    }
    const icaltimetype start = icalproperty_get_dtstart(startProperty);
    icaltimezone* zone = ZoneOf(startProperty, zones_);
    const std::optional<LocalTime> localStart = ToLocal(start, zone);
    if (icaltime_is_null_time(start) || !localStart) {
      item.refusal = IcsRefusal::kNoStart;
      return item;
    }

    if (icalproperty* moved =
            icalcomponent_get_first_property(event.get(), ICAL_RECURRENCEID_PROPERTY)) {
      const icaltimetype day = icalproperty_get_recurrenceid(moved);
      icaltimezone* own = ZoneOf(moved, zones_);
      if (const auto local = ToLocal(day, own ? own : zone)) item.replacesDay = local->date;
    }

    ScheduleEntry entry;
    const char* summary = icalcomponent_get_summary(event.get());
    const char* description = icalcomponent_get_description(event.get());
    entry.title = Fitted(Flattened(Repaired(summary ? summary : "", item)), kTitleSize,
                         item.shortenedTexts);
    std::string note = WithoutCarriageReturns(Repaired(description ? description : "", item));
    // The place goes first in the note, where the list and the printed day show it.
    if (const char* location = icalcomponent_get_location(event.get()); location && *location) {
      std::string place = std::string(kLocationLabel) + Flattened(Repaired(location, item));
      note = note.empty() ? place : place + "\n" + note;
    }
    entry.note = Fitted(std::move(note), kNoteSize, item.shortenedTexts);
    entry.alarm = icalcomponent_get_first_component(event.get(), ICAL_VALARM_COMPONENT) ? 1 : 0;
    lead_ = entry.alarm != 0 ? LeadOf(event.get()) : 0;

    icalproperty* rrule = icalcomponent_get_first_property(event.get(), ICAL_RRULE_PROPERTY);
    const bool hasExceptions =
        icalcomponent_get_first_property(event.get(), ICAL_EXDATE_PROPERTY) != nullptr ||
        icalcomponent_get_first_property(event.get(), ICAL_RDATE_PROPERTY) != nullptr;
    const int spanDays = SpanDays(event.get(), start, zone, *localStart);
    if (!rrule) {
      item.entries.push_back(EventAt(entry, *localStart, {}, item.uid));
      AddDates(event.get(), start, zone, entry, item);
      Spread(item, spanDays);
      return item;
    }
    const icalrecurrencetype recurrence = icalproperty_get_rrule(rrule);
    // A day's margin each side for the zone of the event.
    const RuleVerdict verdict = JudgeRule(recurrence, firstDay_ - 1, lastDay_ + 1);
    if (verdict == RuleVerdict::kTooFrequent) {
      item.refusal = IcsRefusal::kTooFrequent;
      return item;
    }
    if (!hasExceptions) {
      if (const std::optional<RepeatRule> rule = KeptRule(recurrence, start, *localStart, zone);
          rule && (spanDays == 1 || rule->kind == RepeatKind::kDaily ||
                   rule->kind == RepeatKind::kWeekly)) {
        item.entries.push_back(EventAt(entry, *localStart, *rule, item.uid));
        Spread(item, spanDays);
        return item;
      }
    }
    item.expanded = true;
    if (verdict == RuleVerdict::kWorkOut &&
        !Expand(event.get(), recurrence, start, zone, entry, item)) {
      item.entries.clear();
      item.refusal = IcsRefusal::kTooCostly;
      return item;
    }
    if (item.entries.empty()) item.refusal = IcsRefusal::kOutsideWindow;
    Spread(item, spanDays);
    return item;
  }

 private:
  IcsEvent EventAt(ScheduleEntry entry, const LocalTime& at, const RepeatRule& rule,
                   const std::string& uid) const {
    entry.date = FormatDateText(at.date);
    entry.time = FormatStoredTime(at.hour, at.minute);
    return {std::move(entry), rule, uid, lead_};
  }

  // The minutes before the start the event's first alarm rings (a TRIGGER before the start),
  // 0 for none or one at or after it.
  static int LeadOf(icalcomponent* event) {
    icalcomponent* alarm = icalcomponent_get_first_component(event, ICAL_VALARM_COMPONENT);
    icalproperty* trigger =
        alarm ? icalcomponent_get_first_property(alarm, ICAL_TRIGGER_PROPERTY) : nullptr;
    if (!trigger) return 0;
    icalparameter* related = icalproperty_get_first_parameter(trigger, ICAL_RELATED_PARAMETER);
    if (related && icalparameter_get_related(related) == ICAL_RELATED_END) return 0;
    const icaltriggertype value = icalproperty_get_trigger(trigger);
    if (!icaltime_is_null_time(value.time) || icaldurationtype_is_bad_duration(value.duration)) {
      return 0;
    }
    const int seconds = icaldurationtype_as_int(value.duration);
    return seconds < 0 ? int(std::min<std::int64_t>(-std::int64_t(seconds) / 60, 366 * 24 * 60))
                       : 0;
  }

  // The days the event covers, 1 for an event within its first day: an all-day event up to the
  // day before its end date, a timed one up to the day of its end unless it ends at midnight.
  int SpanDays(icalcomponent* event, const icaltimetype& start, icaltimezone* zone,
               const LocalTime& localStart) const {
    std::optional<LocalTime> end;
    if (icalproperty* p = icalcomponent_get_first_property(event, ICAL_DTEND_PROPERTY)) {
      const icaltimetype t = icalproperty_get_dtend(p);
      if (icaltime_is_null_time(t) || t.is_date != start.is_date) return 1;
      end = ToLocal(t, ZoneOf(p, zones_));
    } else if (icalproperty* d = icalcomponent_get_first_property(event, ICAL_DURATION_PROPERTY)) {
      const icaldurationtype length = icalproperty_get_duration(d);
      if (length.is_neg || icaldurationtype_is_bad_duration(length)) return 1;
      // Weeks and days of a duration are calendar days; only its hours need the zone.
      const std::int64_t days = std::int64_t(length.weeks) * 7 + length.days;
      const std::int64_t minutes =
          std::int64_t(length.hours) * 60 + length.minutes + length.seconds / 60;
      const std::int64_t total = localStart.hour * 60 + localStart.minute + minutes;
      std::int64_t lastDay = DayNumber(localStart.date) + days + total / (24 * 60);
      if (start.is_date) {
        lastDay = DayNumber(localStart.date) + days - 1;
      } else if (total % (24 * 60) == 0 && days + total / (24 * 60) > 0) {
        lastDay -= 1;
      }
      return int(std::clamp<std::int64_t>(lastDay - DayNumber(localStart.date) + 1, 1,
                                          kWindowDays));
    }
    if (!end) return 1;
    std::int64_t lastDay = DayNumber(end->date);
    if (start.is_date || (end->hour == 0 && end->minute == 0)) lastDay -= 1;
    return int(std::clamp<std::int64_t>(lastDay - DayNumber(localStart.date) + 1, 1,
                                        kWindowDays));
  }

  // The days after the first of each entry of an event of several days, each at 12:00AM (the
  // rule of a repeating entry follows it a day later each day).
  static void Spread(IcsItem& item, int spanDays) {
    if (spanDays <= 1) return;
    const std::size_t firsts = item.entries.size();
    for (std::size_t i = 0; i < firsts; ++i) {
      for (int day = 1; day < spanDays; ++day) {
        if (item.entries.size() - firsts >= kMaxSpreadEntries) return;
        IcsEvent next = item.entries[i];
        const std::optional<CalendarDate> first = ReadDateText(next.entry.date);
        if (!first) break;
        const CalendarDate date = DateOfDayNumber(DayNumber(*first) + day);
        if (!InYearRange(date.year)) break;
        next.entry.date = FormatDateText(date);
        next.entry.time = FormatStoredTime(0, 0);
        if (next.rule.until) {
          next.rule.until = DateOfDayNumber(DayNumber(*next.rule.until) + day);
        }
        item.entries.push_back(std::move(next));
      }
    }
  }

  // The RDATEs of an event without a rule, each a single entry; an RDATE that is a date alone
  // keeps the start's time of day.
  void AddDates(icalcomponent* event, const icaltimetype& start, icaltimezone* zone,
                const ScheduleEntry& entry, IcsItem& item) const {
    std::set<LocalTime> excluded;
    for (icalproperty* p = icalcomponent_get_first_property(event, ICAL_EXDATE_PROPERTY); p;
         p = icalcomponent_get_next_property(event, ICAL_EXDATE_PROPERTY)) {
      if (const auto t = ToLocal(icalproperty_get_exdate(p), ZoneOf(p, zones_))) {
        excluded.insert(*t);
      }
    }
    std::set<LocalTime> taken;
    if (const auto first = ToLocal(start, zone)) {
      taken.insert(*first);
      if (excluded.count(*first) != 0) item.entries.clear();
    }
    for (icalproperty* p = icalcomponent_get_first_property(event, ICAL_RDATE_PROPERTY); p;
         p = icalcomponent_get_next_property(event, ICAL_RDATE_PROPERTY)) {
      if (int(item.entries.size()) >= kMaxOccurrences) break;
      const icaldatetimeperiodtype value = icalproperty_get_rdate(p);
      icaltimetype t = icaltime_is_null_time(value.time) ? value.period.start : value.time;
      if (icaltime_is_null_time(t)) continue;
      icaltimezone* own = ZoneOf(p, zones_);
      if (!own && !icaltime_is_utc(t)) own = zone;
      if (t.is_date && !start.is_date) {
        t.is_date = 0;
        t.hour = start.hour;
        t.minute = start.minute;
        t.second = start.second;
        if (icaltime_is_utc(start)) t.zone = icaltimezone_get_utc_timezone();
      }
      const std::optional<LocalTime> at = ToLocal(t, own);
      if (!at || excluded.count(*at) != 0 || !taken.insert(*at).second) continue;
      item.entries.push_back(EventAt(entry, *at, {}, item.uid));
    }
  }

  // Whether a time of the file's zone falls at the same local time of day here all year, as a
  // rule kept in local wall time needs: a zone whose clocks change on other days than ours (or
  // UTC, which keeps none) would put some days an hour off. Checked week by week for a year.
  static bool KeepsLocalTime(const icaltimetype& start, icaltimezone* zone,
                             const LocalTime& localStart) {
    const bool utc = icaltime_is_utc(start);
    if (start.is_date || (!utc && !zone)) return true;
    for (int week = 1; week <= 53; ++week) {
      icaltimetype later = start;
      icaltime_adjust(&later, week * 7, 0, 0, 0);
      const std::optional<LocalTime> local = ToLocal(later, utc ? nullptr : zone);
      if (!local || local->hour != localStart.hour || local->minute != localStart.minute) {
        return false;
      }
    }
    return true;
  }

  std::optional<RepeatRule> KeptRule(const icalrecurrencetype& r, const icaltimetype& startTime,
                                     const LocalTime& start, icaltimezone* zone) const {
    const std::optional<RepeatKind> kind = ExpressibleKind(r, start.date, WeekDay(start.date));
    if (!kind || !KeepsLocalTime(startTime, zone, start)) return std::nullopt;
    RepeatRule rule{*kind, std::nullopt};
    if (r.count > 0 && start.date.year + YearsSpanned(*kind, r.count) >= kLastIcsYear) {
      return std::nullopt;
    }
    if (r.count > 0) {
      rule.until = NthOccurrence(start.date, *kind, r.count - 1);
    } else if (!icaltime_is_null_time(r.until)) {
      const std::optional<LocalTime> until = ToLocal(r.until, zone);
      if (!until) return std::nullopt;
      rule.until = until->date;
    }
    if (rule.until && !InYearRange(rule.until->year)) return std::nullopt;
    return rule;
  }

  // Adds the occurrences within the window; false when the budget ran out first.
  bool Expand(icalcomponent* event, const icalrecurrencetype& r, icaltimetype start,
              icaltimezone* zone, const ScheduleEntry& entry, IcsItem& item) {
    const std::int64_t first = firstDay_;
    const std::int64_t last = lastDay_;
    std::set<LocalTime> excluded;
    for (icalproperty* p = icalcomponent_get_first_property(event, ICAL_EXDATE_PROPERTY); p;
         p = icalcomponent_get_next_property(event, ICAL_EXDATE_PROPERTY)) {
      if (const auto t = ToLocal(icalproperty_get_exdate(p), ZoneOf(p, zones_)))
        excluded.insert(*t);
    }
    if (start.year < kFirstZoneYear || start.year > kLastZoneYear) return true;
    if (zone && !icaltime_is_utc(start)) start.zone = zone;
    if (!budget_.BeginRule()) return false;
    std::unique_ptr<icalrecur_iterator, IteratorFree> steps(icalrecur_iterator_new(r, start));
    if (!steps) {
      budget_.Account(false);  // a rule libical cannot step through gives no day
      return true;
    }
    if (!budget_.Account(false)) return false;
    // A rule that began long before the window is started a day before it (a day's margin for
    // the zone), not stepped through from its first day; a COUNT needs every step from there.
    const CalendarDate from = DateOfDayNumber(first - 1);
    const CalendarDate startDay{std::int16_t(start.year), std::uint8_t(start.day),
                                std::uint8_t(start.month)};
    if (r.count == 0 && DayNumber(from) > DayNumber(startDay)) {
      icaltimetype jump = start;
      jump.year = from.year;
      jump.month = from.month;
      jump.day = from.day;
      icalrecur_iterator_set_start(steps.get(), jump);
      if (!budget_.Account(false)) return false;
    }
    // The most occurrences are counted from today on, so a long series reaches the window's end.
    std::deque<IcsEvent> past;
    int coming = 0;
    for (int step = 0; step < kMaxRecurrenceSteps; ++step) {
      const icaltimetype next = icalrecur_iterator_next(steps.get());
      const std::optional<LocalTime> at =
          icaltime_is_null_time(next) ? std::nullopt
                                      : ToLocal(next, icaltime_is_utc(start) ? nullptr : zone);
      // The rule has ended, or gone past the window: done, however long the last step took.
      if (!at || DayNumber(at->date) > last) {
        budget_.Account(false);
        break;
      }
      const bool taken = DayNumber(at->date) >= first && excluded.count(*at) == 0;
      if (taken && DayNumber(at->date) < today_) {
        past.push_back(EventAt(entry, *at, {}, item.uid));
        if (int(past.size()) > kMaxOccurrences) past.pop_front();
      } else if (taken) {
        item.entries.push_back(EventAt(entry, *at, {}, item.uid));
        ++coming;
      }
      if (!budget_.Account(taken)) return false;
      if (coming >= kMaxOccurrences) break;
    }
    // The days before today fill what the coming ones leave of the most, the latest first.
    const std::size_t room = std::size_t(kMaxOccurrences - coming);
    if (past.size() > room) past.erase(past.begin(), past.end() - std::ptrdiff_t(room));
    item.entries.insert(item.entries.begin(), past.begin(), past.end());
    return true;
  }

  const ZoneBook& zones_;
  ExpansionBudget budget_;
  int lead_ = 0;  // of the event being read
  std::int64_t today_;
  std::int64_t firstDay_;
  std::int64_t lastDay_;
};

// Cuts the stream into the top-level components of its calendars.
class ComponentSplitter {
 public:
  ComponentSplitter(const IcsReadOptions& options, const std::function<bool(IcsItem&&)>& take,
                    IcsReadResult& result)
      : events_(zones_, options), take_(take), result_(result) {}

  void Line(std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // A byte order mark some programs write before the first line is no part of it.
    if (firstLine_ && line.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
      line.remove_prefix(kByteOrderMark.size());
    }
    firstLine_ = false;
    const bool begins = StartsWithNoCase(line, "BEGIN:");
    const bool ends = StartsWithNoCase(line, "END:");
    if (depth_ == 0) {
      if (begins && ComponentName(line, 6) == "VCALENDAR") {
        depth_ = 1;
        result_.isCalendar = true;
      }
      return;
    }
    if (nesting_ == 0) {
      if (ends && ComponentName(line, 4) == "VCALENDAR") {
        depth_ = 0;
      } else if (begins) {
        kind_ = ComponentName(line, 6);
        open_ = {kind_};
        nesting_ = 1;
        block_.clear();
        oversized_ = false;
        tooDeep_ = false;
        broken_ = false;
        Append(line);
      }
      return;
    }
    if (ends) {
      const std::string name = ComponentName(line, 4);
      if (name == "VCALENDAR") {
        // The calendar ends inside the component: what was read of it is not whole.
        End();
        depth_ = 0;
        return;
      }
      // Of a component refused already only the depth is followed, to find its end.
      if (!Refused()) {
        if (name != open_.back()) broken_ = true;
        open_.pop_back();
      }
      --nesting_;
    } else if (begins) {
      ++nesting_;
      if (!Refused()) {
        if (open_.size() >= kMaxNesting) {
          tooDeep_ = true;
          Forget();
        } else {
          open_.push_back(ComponentName(line, 6));
        }
      }
    }
    Append(line);
    if (nesting_ == 0) Finish();
  }

  // Whether the taker wants no more events.
  bool Stopped() const { return stopped_; }

  void End() {
    if (nesting_ > 0 && kind_ == "VEVENT" && !stopped_) {
      Deliver(tooDeep_ ? IcsRefusal::kTooDeep : IcsRefusal::kBroken);
    }
    nesting_ = 0;
    Forget();
  }

 private:
  bool Refused() const { return oversized_ || tooDeep_; }

  // Lets go of what was kept of the component, memory included.
  void Forget() {
    std::vector<std::string>().swap(open_);
    std::string().swap(block_);
  }

  void Append(std::string_view line) {
    if (Refused()) return;
    if (block_.size() + line.size() + 2 > kMaxEventBytes) {
      oversized_ = true;
      Forget();
      return;
    }
    block_.append(line);
    block_.append("\r\n");
  }

  void Finish() {
    if (kind_ == "VTIMEZONE") {
      if (!oversized_) zones_.Add(block_);
    } else if (kind_ == "VEVENT") {
      if (tooDeep_) {
        Deliver(IcsRefusal::kTooDeep);
      } else if (broken_) {
        Deliver(IcsRefusal::kBroken);
      } else if (oversized_) {
        Deliver(IcsRefusal::kTooLarge);
      } else if (result_.events >= kMaxEvents) {
        Deliver(IcsRefusal::kTooMany);
      } else {
        ++result_.events;
        stopped_ = !take_(events_.Read(block_));
      }
    }
    block_.clear();
  }

  void Deliver(IcsRefusal refusal) {
    if (refusal != IcsRefusal::kTooMany) ++result_.events;
    IcsItem item;
    item.refusal = refusal;
    stopped_ = !take_(std::move(item));
  }

  ZoneBook zones_;
  EventReader events_;
  const std::function<bool(IcsItem&&)>& take_;
  IcsReadResult& result_;
  bool firstLine_ = true;
  int depth_ = 0;
  int nesting_ = 0;
  std::vector<std::string> open_;  // the components begun and not yet ended, outermost first
  std::string kind_;
  bool broken_ = false;
  std::string block_;
  bool oversized_ = false;
  bool tooDeep_ = false;
  bool stopped_ = false;
};

IcsReadResult ReadComponents(std::istream& in, const IcsReadOptions& options,
                             const std::function<bool(IcsItem&&)>& take) {
  // libical's own errors are answers here, never an abort.
  icalerror_set_errors_are_fatal(0);
  IcsReadResult result;
  ComponentSplitter splitter(options, take, result);
  std::string line;
  bool lineTooLong = false;
  std::vector<char> chunk(kChunkBytes);
  while (in && !splitter.Stopped()) {
    in.read(chunk.data(), std::streamsize(chunk.size()));
    const std::size_t got = std::size_t(in.gcount());
    std::string_view rest(chunk.data(), got);
    while (!rest.empty()) {
      const std::size_t newline = rest.find('\n');
      const std::string_view piece = rest.substr(0, newline);
      // A line longer than any event may be is kept only as far as its start; the event it
      // belongs to is refused as too large anyway.
      if (!lineTooLong) {
        line.append(piece.substr(0, kMaxEventBytes + 1 - line.size()));
        lineTooLong = line.size() > kMaxEventBytes;
      }
      if (newline == std::string_view::npos || splitter.Stopped()) break;
      splitter.Line(line);
      line.clear();
      lineTooLong = false;
      rest.remove_prefix(newline + 1);
    }
  }
  if (in.bad()) result.readFailed = true;
  if (!line.empty() && !splitter.Stopped()) splitter.Line(line);
  splitter.End();
  return result;
}

}  // namespace

IcsReadResult ReadIcsStream(std::istream& in, const IcsReadOptions& options,
                            const std::function<bool(IcsItem&&)>& take) {
  const IcsReadResult result = ReadComponents(in, options, take);
  // The system zones libical loaded, and the changes it worked out for them, are released, so
  // the memory a file took is not kept for the rest of the run.
  icaltimezone_free_builtin_timezones();
  return result;
}
