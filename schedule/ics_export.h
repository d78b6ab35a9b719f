// Writing schedule entries as an iCalendar file (RFC 5545) through libical: one VEVENT per
// entry at its local date and time (in the named zone, with its VTIMEZONE, when one is given),
// an hour long, SUMMARY from the title, LOCATION from a first line "Location: ..." of the note
// and DESCRIPTION from the rest, a VALARM at the reminder's lead when the alarm is set and an
// RRULE for a repeat. A monthly entry of
// the 29th to the 31st and a yearly one of February 29 are written with BYSETPOS=-1 over the
// possible days, so other programs show them on the same last days of shorter months.
#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "schedule/ics_event.h"

// The UID of an entry made here: stable for its key (date and time), so exporting twice names
// it the same.
std::string MadeUid(const ScheduleEntry& entry);

// The name of this machine's time zone ("Europe/Berlin") when libical knows it: TZ, else the
// zone /etc/localtime links to; empty when neither names one.
std::string LocalZoneName();

// The RRULE value of a rule starting on start, or nothing for kNone. With the TZID of a zone
// libical knows, the start is a time of that zone and the last day's end is given in UTC, as
// such a start requires; without one it is a local time like the start.
std::optional<std::string> RecurrenceText(const CalendarDate& start, const RepeatRule& rule,
                                          const std::string& zone = {});

// Writes a calendar event by event, so a large schedule never stands in memory twice.
class IcsWriter {
 public:
  // stamp is the DTSTAMP of every event, a UTC time as "19960307T120000Z".
  // zone, when not empty, is a zone name libical knows: the times are written in it, with its
  // VTIMEZONE first; else they are written as local times without a zone.
  IcsWriter(std::ostream& out, std::string stamp, const std::string& zone = {});
  // false, writing nothing, for an entry whose date or time text cannot be read or whose
  // year (or last day's) lies outside kFirstIcsYear to kLastIcsYear.
  bool Write(const IcsEvent& event);
  // Ends the calendar; false when the stream failed at any point.
  bool Finish();
  int Written() const { return written_; }

 private:
  std::ostream& out_;
  std::string stamp_;
  std::string zone_;
  int written_ = 0;
};
