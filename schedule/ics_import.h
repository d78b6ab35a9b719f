// Reading the events of an iCalendar file (RFC 5545) as schedule entries, through libical. The
// file is read as a stream and cut at its BEGIN/END lines into one component at a time, each
// parsed by libical on its own, so a file of any size needs memory for one event only.
//
// Each VEVENT becomes entries in local time: a start with a time zone (its VTIMEZONE in the
// file, or the system's zone of that name, or UTC) is converted to the local time of this
// machine; an all-day event starts at 12:00AM; a floating time is taken as local. A repeat rule
// the schedule can express (daily, weekly, monthly or yearly every time, up to an UNTIL or for a
// COUNT) is kept as a rule when its times fall at the same local time all year; any other is
// turned into its single occurrences within two years of today, before or after, at most
// kMaxOccurrences of them counted from today on. A rule
// repeating more often than daily is refused, and so is one whose days take too long to work
// out. The RDATEs of an event without a rule are entries of their own; an event of several
// days (to its DTEND or for its DURATION) has an entry at 12:00AM on each day after its first;
// a LOCATION opens the note as "Location: ...". A byte order mark before the file is skipped.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <istream>
#include <optional>
#include <string>
#include <vector>

#include "schedule/ics_event.h"

// Why an event of a file was not taken.
enum class IcsRefusal {
  kNoStart,        // no DTSTART, or one that is no date of the years kFirstIcsYear to kLastIcsYear
  kBroken,         // the file ended inside the event
  kTooLarge,       // more than kMaxEventBytes of text
  kTooMany,        // beyond the first kMaxEvents events of the file
  kOutsideWindow,  // a repeat turned into single days, none of them within two years of today
  kTooFrequent,    // a repeat more often than daily (every hour, minute or second)
  kTooCostly,      // a repeat whose days took longer to work out than one event may
  kTooDeep,        // components nested deeper than any calendar program writes them
};

inline constexpr std::size_t kMaxEventBytes = 1 << 20;
inline constexpr int kMaxEvents = 200000;
inline constexpr int kMaxOccurrences = 1000;

// One VEVENT of the file: its entries (several when its repeats were turned into single days),
// or the reason it was refused.
struct IcsItem {
  std::string uid;
  std::vector<IcsEvent> entries;
  std::optional<IcsRefusal> refusal;
  int shortenedTexts = 0;  // titles and notes cut to their fields
  int repairedTexts = 0;   // UID, title and note bytes that were no UTF-8, replaced
  bool expanded = false;   // its repeat rule was turned into single occurrences
  // The local day of the series (of the same UID) this event replaces, for a RECURRENCE-ID.
  std::optional<CalendarDate> replacesDay;
};

struct IcsReadResult {
  bool isCalendar = false;  // a BEGIN:VCALENDAR was found
  bool readFailed = false;  // the stream failed before its end
  int events = 0;
};

struct IcsReadOptions {
  CalendarDate today;  // the middle of the window of turned-out occurrences
  // The time the whole read may spend searching repeats for days it does not find, and the
  // time one event may take to turn its repeats into single days.
  std::chrono::milliseconds repeatTime{1000};
  std::chrono::milliseconds repeatTimePerEvent{250};
};

// Reads every VEVENT of the stream in file order and hands each to take, until take answers
// false.
IcsReadResult ReadIcsStream(std::istream& in, const IcsReadOptions& options,
                            const std::function<bool(IcsItem&&)>& take);
