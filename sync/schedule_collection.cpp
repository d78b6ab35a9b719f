/*
 * Translates between schedule records and iCalendar text for the sync. Storing parses the server's
 * text into events and adds them through the model; writing out makes a fresh event from a record
 * and, when the server's text is given, merges it into that text line by line. Both directions
 * name a record by its date and time joined by a tab, and digests of its fields show whether it
 * changed. The merge helpers work on unfolded lines and count BEGIN and END lines, so that an
 * event inside its calendar is at depth 2.
 */
#include "sync/schedule_collection.h"

#include <QCryptographicHash>

#include <libical/ical.h>

#include <memory>
#include <sstream>

#include "platform/system/system_clock.h"
#include "schedule/ics_export.h"
#include "schedule/ics_import.h"
#include "schedule/repeat_book.h"
#include "schedule/schedule_folder.h"
#include "schedule/schedule_model.h"
#include "schedule/schedule_table.h"
#include "sync/table_stamp.h"

namespace {

// The reverse of ScheduleKey: the date is what stands before the first tab, the time what follows
// it. A key without a tab gives nothing, and the callers treat that as no record.
std::optional<EntryKey> SplitKey(const std::string& key) {
  const std::size_t tab = key.find('\t');
  if (tab == std::string::npos) return std::nullopt;
  return EntryKey{key.substr(0, tab), key.substr(tab + 1)};
}

// With its key (date and time) the record's digest, without it its content.
std::string Digest(const ScheduleEntry& entry, const RepeatRule& rule, bool withKey = true) {
  QCryptographicHash hash(QCryptographicHash::Sha1);
  const std::string none;
  for (const std::string* part : {withKey ? &entry.date : &none, withKey ? &entry.time : &none,
                                  &entry.title, &entry.note}) {
    hash.addData(QByteArrayView(part->data(), qsizetype(part->size())));
    // The separator after each part keeps a title "ab" with note "c" from hashing like "a" with
    // "bc". Without the key, two empty parts are hashed in its place, so the layout stays the
    // same.
    hash.addData(QByteArrayView("\x1f", 1));
  }
  // An alarm of 10 with kind 1 and an end on 4 March 2025 adds "10/1/2025-3-4"; without an end it
  // adds "10/1".
  std::string tail = std::to_string(entry.alarm) + "/" + std::to_string(int(rule.kind));
  if (rule.until) {
    tail += "/" + std::to_string(rule.until->year) + "-" + std::to_string(rule.until->month) +
            "-" + std::to_string(rule.until->day);
  }
  hash.addData(QByteArrayView(tail.data(), qsizetype(tail.size())));
  return hash.result().toHex().toStdString();
}

// The content lines of an iCalendar text, folds undone.
std::vector<std::string> Unfolded(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // A line that starts with a space or tab continues the one before, and just that one character
    // is dropped. With no line before it, it is kept as a line of its own.
    if (!line.empty() && (line[0] == ' ' || line[0] == '\t') && !lines.empty()) {
      lines.back() += line.substr(1);
    } else if (!line.empty()) {
      lines.push_back(line);
    }
  }
  return lines;
}

// The value of a content line, after its name and parameters.
std::string ValueOf(const std::string& line) {
  const std::size_t colon = line.find(':');
  return colon == std::string::npos ? std::string() : line.substr(colon + 1);
}

// The name of a content line, upper case, without its parameters.
std::string NameOf(const std::string& line) {
  std::string name = line.substr(0, line.find_first_of(":;"));
  for (char& c : name) c = char(std::toupper(static_cast<unsigned char>(c)));
  return name;
}

// A content line folded at 75 octets, never inside a UTF-8 sequence.
std::string Folded(const std::string& line) {
  std::string out;
  std::size_t start = 0;
  // The space that opens a continuation counts towards its 75 octets, so later pieces get 74 of
  // the text: an ASCII line of 160 octets is cut into 75, 74 and 11.
  std::size_t room = 75;
  while (line.size() - start > room) {
    // The cut moves back while it points at a UTF-8 continuation byte (binary 10xxxxxx), so a
    // character that straddles the limit goes whole to the next piece.
    std::size_t cut = start + room;
    while (cut > start && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
    out += line.substr(start, cut - start) + "\r\n ";
    start = cut;
    room = 74;
  }
  return out + line.substr(start) + "\r\n";
}

// The event properties a record can supply. HeldLines collects them from our text and
// MergeEventText drops them from the server's, so both have to use this one list: a name known to
// one side alone would be lost or doubled.
bool IsOurs(const std::string& name) {
  return name == "SUMMARY" || name == "DESCRIPTION" || name == "RRULE";
}

// The lines of the first VEVENT of lines that the record holds: its SUMMARY, DESCRIPTION and
// RRULE, and its VALARM components.
std::vector<std::string> HeldLines(const std::vector<std::string>& lines) {
  std::vector<std::string> held;
  int depth = 0;
  bool inEvent = false, inAlarm = false, done = false;
  for (const std::string& line : lines) {
    const std::string name = NameOf(line);
    // The depth goes up before a BEGIN line is judged and down after an END line is, so both lines
    // count at the depth of their own component: VCALENDAR is 1, its VEVENT 2, an alarm 3.
    if (name == "BEGIN") ++depth;
    if (name == "BEGIN" && ValueOf(line) == "VEVENT" && !done) inEvent = true;
    else if (inEvent && name == "BEGIN" && ValueOf(line) == "VALARM") inAlarm = true;
    // An alarm is taken whole, its own DESCRIPTION included, while the event's properties must
    // stand directly in the event.
    if (inEvent && (inAlarm || (depth == 2 && IsOurs(name)))) held.push_back(line);
    if (name == "END") {
      // Cleared after the line was collected, so END:VALARM is part of what is held. The end of
      // the first event sets done, which keeps later events out.
      if (inAlarm && ValueOf(line) == "VALARM") inAlarm = false;
      else if (inEvent && depth == 2) {
        inEvent = false;
        done = true;
      }
      --depth;
    }
  }
  return held;
}

// The lines MergeEventText drops from the server's event when the record moved; MovedStartOf makes
// what takes their place.
bool IsTiming(const std::string& name) {
  return name == "DTSTART" || name == "DTEND" || name == "DURATION" || name == "SEQUENCE";
}

// The parameters of a content line between its name and value, upper case, ";" first.
std::string ParamsOf(const std::string& line) {
  const std::size_t colon = line.find(':');
  const std::size_t semicolon = line.find(';');
  // A semicolon after the colon belongs to the value, not to a parameter. For
  // "DTSTART;VALUE=DATE:20250304" the result is ";VALUE=DATE".
  if (semicolon == std::string::npos || semicolon > colon) return {};
  std::string params = line.substr(semicolon, colon - semicolon);
  for (char& c : params) c = char(std::toupper(static_cast<unsigned char>(c)));
  return params;
}

// The first line of the first VEVENT named name, empty when none.
std::string EventLine(const std::vector<std::string>& lines, const char* name) {
  int depth = 0;
  bool inEvent = false;
  for (const std::string& line : lines) {
    const std::string n = NameOf(line);
    // The depth rises for BEGIN lines alone, as the name is tested first.
    if (n == "BEGIN" && ++depth == 2 && ValueOf(line) == "VEVENT") inEvent = true;
    if (inEvent && depth == 2 && n == name) return line;
    // Every END lowers the depth here, and the one that closes the first event ends the search, so
    // a later event's line is not returned.
    if (n == "END" && depth-- == 2 && inEvent) return {};
  }
  return {};
}

// The TZID parameter of a line, empty when none.
std::string ZoneIdOf(const std::string& line) {
  const std::size_t colon = line.find(':');
  const std::size_t at = line.find(";TZID=");
  if (at == std::string::npos || at > colon) return {};
  // Skips the six characters of ";TZID=". The id runs to the next parameter or the value, and
  // quotes around it are removed so that it compares equal to the TZID value of a VTIMEZONE.
  const std::size_t from = at + 6;
  const std::size_t end = line.find_first_of(";:", from);
  std::string id = line.substr(from, end - from);
  if (id.size() >= 2 && id.front() == '"' && id.back() == '"') id = id.substr(1, id.size() - 2);
  return id;
}

// Looks for a TZID property inside the VTIMEZONE blocks; a TZID that is a parameter of a DTSTART
// line does not count, as it refers to a zone and does not define one.
bool HasZone(const std::vector<std::string>& lines, const std::string& id) {
  bool inZone = false;
  for (const std::string& line : lines) {
    const std::string name = NameOf(line);
    if (name == "BEGIN" && ValueOf(line) == "VTIMEZONE") inZone = true;
    if (inZone && name == "TZID" && ValueOf(line) == id) return true;
    if (name == "END" && ValueOf(line) == "VTIMEZONE") inZone = false;
  }
  return false;
}

// The VTIMEZONE blocks with their BEGIN and END lines, ready to be copied into another calendar.
std::vector<std::string> ZoneLines(const std::vector<std::string>& lines) {
  std::vector<std::string> zone;
  int inZone = 0;
  for (const std::string& line : lines) {
    const std::string name = NameOf(line);
    if (name == "BEGIN" && ValueOf(line) == "VTIMEZONE") inZone = 1;
    if (inZone) zone.push_back(line);
    if (name == "END" && ValueOf(line) == "VTIMEZONE") inZone = 0;
  }
  return zone;
}

// How long the server's first event lasts, as an iCalendar duration; empty when it gives no
// end or one that cannot be read.
std::string EventDuration(const std::string& serverText) {
  // Has libical report an error and go on instead of aborting the program over malformed text. The
  // setting holds for the whole process.
  icalerror_set_errors_are_fatal(0);
  std::unique_ptr<icalcomponent, void (*)(icalcomponent*)> root(
      icalparser_parse_string(serverText.c_str()), icalcomponent_free);
  if (!root) return {};
  // The parsed root can be the event itself or the calendar around it.
  icalcomponent* event = icalcomponent_isa(root.get()) == ICAL_VEVENT_COMPONENT
                             ? root.get()
                             : icalcomponent_get_first_component(root.get(), ICAL_VEVENT_COMPONENT);
  // An event that states neither an end nor a duration gives an empty text, which leaves the
  // choice of an end to MovedStartOf.
  if (!event || (!icalcomponent_get_first_property(event, ICAL_DTEND_PROPERTY) &&
                 !icalcomponent_get_first_property(event, ICAL_DURATION_PROPERTY)))
    return {};
  const icaldurationtype length = icalcomponent_get_duration(event);
  if (icaldurationtype_is_bad_duration(length) || length.is_neg) return {};
  // The _r form hands over a buffer that the caller must free, so the text is copied before it is
  // released.
  char* text = icaldurationtype_as_ical_string_r(length);
  if (!text) return {};
  std::string duration = text;
  icalmemory_free_buffer(text);
  return duration;
}

// What a moved event gets in place of the server's timing lines. zoneId is empty for a whole-day
// event and for a start without a TZID.
struct MovedStart {
  std::vector<std::string> lines;  // DTSTART, then DURATION (or our DTEND), then SEQUENCE
  std::string zoneId;              // the zone the new start names
};

// Takes the new start from our event, but its form and length from the server's. A timed event
// whose server text gives no usable length falls back to our DTEND; a whole-day one then gets no
// end line.
MovedStart MovedStartOf(const std::vector<std::string>& serverLines,
                        const std::vector<std::string>& ourLines, const std::string& serverText) {
  MovedStart moved;
  const std::string ourStart = EventLine(ourLines, "DTSTART");
  const std::string serverStart = EventLine(serverLines, "DTSTART");
  const std::string value = ValueOf(ourStart);
  // "VALUE=DATE" is also the beginning of "VALUE=DATE-TIME", so the second test is needed to tell
  // a day from a time.
  const bool wholeDay = ParamsOf(serverStart).find("VALUE=DATE") != std::string::npos &&
                        ParamsOf(serverStart).find("VALUE=DATE-TIME") == std::string::npos;
  if (wholeDay) {
    // The first eight characters are the day: "20250304T090000" becomes "20250304".
    moved.lines.push_back("DTSTART;VALUE=DATE:" + value.substr(0, 8));
  } else {
    moved.lines.push_back(ourStart);
    moved.zoneId = ZoneIdOf(ourStart);
  }
  // A length survives the move where the old DTEND would not: an event from 9:00 to 10:30 that
  // moves to 14:00 gets PT1H30M and ends at 15:30.
  const std::string duration = EventDuration(serverText);
  if (!duration.empty()) {
    moved.lines.push_back("DURATION:" + duration);
  } else if (!wholeDay) {
    const std::string ourEnd = EventLine(ourLines, "DTEND");
    if (!ourEnd.empty()) moved.lines.push_back(ourEnd);
  }
  const std::string sequence = EventLine(serverLines, "SEQUENCE");
  if (!sequence.empty()) {
    // "SEQUENCE:3" becomes "SEQUENCE:4". A value that is no number reads as 0 and becomes 1, and a
    // server event without the line gets none.
    moved.lines.push_back("SEQUENCE:" + std::to_string(std::atoi(ValueOf(sequence).c_str()) + 1));
  }
  return moved;
}

}  // namespace

std::string ScheduleKey(const std::string& date, const std::string& time) {
  return date + "\t" + time;
}

// Copies the server's lines through, leaves out those the record replaces and puts the
// replacements at the end of the first event. Later events, such as changed days of a repeat, pass
// unchanged. Text with no event at depth 2 comes back with its own lines, folded anew.
std::string MergeEventText(const std::string& serverText, const std::string& ours, bool moved) {
  const std::vector<std::string> ourLines = Unfolded(ours);
  std::vector<std::string> replacement = HeldLines(ourLines);
  const std::vector<std::string> serverLines = Unfolded(serverText);
  std::vector<std::string> zones;  // ours' VTIMEZONE lines, to add where the server lacks them
  if (moved) {
    const MovedStart start = MovedStartOf(serverLines, ourLines, serverText);
    replacement.insert(replacement.end(), start.lines.begin(), start.lines.end());
    if (!start.zoneId.empty() && !HasZone(serverLines, start.zoneId)) zones = ZoneLines(ourLines);
  }
  std::string out;
  int depth = 0;
  bool inEvent = false, inAlarm = false, done = false;
  for (const std::string& line : serverLines) {
    const std::string name = NameOf(line);
    if (name == "BEGIN") {
      ++depth;
      if (ValueOf(line) == "VEVENT" && !done && depth == 2) {
        inEvent = true;
        // The BEGIN:VEVENT line itself is written further down, so the zones land before the
        // event, beside it in the calendar and not inside it.
        for (const std::string& zone : zones) out += Folded(zone);
      } else if (inEvent && ValueOf(line) == "VALARM") {
        inAlarm = true;
      }
    }
    // Runs before END:VEVENT is written, so the replacements still fall inside the event.
    if (name == "END" && inEvent && depth == 2) {
      for (const std::string& held : replacement) out += Folded(held);
      inEvent = false;
      done = true;
    }
    // The depth test leaves a property of the same name alone when it belongs to another component
    // nested in the event.
    const bool ownLine = depth == 2 && (IsOurs(name) || (moved && IsTiming(name)));
    const bool dropped = inEvent && (inAlarm || ownLine);
    if (!dropped) out += Folded(line);
    if (name == "END") {
      // Cleared after the line was judged, so END:VALARM is dropped along with the rest of its
      // alarm.
      if (inAlarm && ValueOf(line) == "VALARM") inAlarm = false;
      --depth;
    }
  }
  return out;
}

bool ScheduleCollection::List(std::map<std::string, LocalRecord>& records) {
  records.clear();
  ScheduleTable& store = model_.Store();
  for (TableResult at = store.FirstEntry(); at == table_result::kOk; at = store.NextEntry()) {
    ScheduleEntry entry;
    if (store.ReadCurrentEntry(entry) != table_result::kOk) return false;
    // The rule is part of both digests, so a changed repeat shows as a changed record even when
    // the entry itself is the same.
    const RepeatRule rule = model_.RuleOf({entry.date, entry.time});
    records[ScheduleKey(entry.date, entry.time)] = {Digest(entry, rule), entry.title,
                                                    Digest(entry, rule, false)};
  }
  return true;
}

std::string ScheduleCollection::Stamp() {
  // Both tables count, since a record's digest covers the entry and its repeat rule.
  return TablesStamp({kScheduleTableName, kRepeatTableName}, model_.ChangeCount());
}

// Reads all events first, then adopts, adds or refuses them one by one, and last computes the
// digests from the tables. A line in refused does not mean that nothing was stored: shortened
// texts and expanded repeats are noted there and their entries are still added.
StoredResource ScheduleCollection::Store(const std::string& text,
                                         const TakenTest& taken) {
  StoredResource stored;
  const SystemDateTime now = CurrentDateTime();
  IcsReadOptions options;
  // CalendarDate is filled in the order year, day, month; swapping the last two would still
  // compile.
  options.today = CalendarDate{std::int16_t(now.year), std::uint8_t(now.day), std::uint8_t(now.month)};
  std::istringstream in(text);
  std::vector<IcsItem> items;
  const IcsReadResult read = ReadIcsStream(in, options, [&](IcsItem&& item) {
    items.push_back(std::move(item));
    return true;
  });
  if (!read.isCalendar || items.empty()) {
    stored.whole = false;
    stored.refused.push_back("holds no event the schedule can read");
    return stored;
  }
  stored.whole = items.size() == 1;
  if (items.size() > 1) stored.refused.push_back("holds changed days of a repeat, kept as the first");
  for (const IcsItem& item : items) {
    if (item.refusal) {
      stored.whole = false;
      stored.refused.push_back("an event the schedule cannot keep");
      continue;
    }
    if (item.expanded) {
      stored.whole = false;
      stored.refused.push_back("repeats in a way the schedule cannot keep: stored as single days");
    }
    if (item.shortenedTexts > 0) {
      stored.whole = false;
      stored.refused.push_back("a title or note longer than its field: stored shortened");
    }
    // Repaired texts make the result not whole, but add no line to refused.
    if (item.repairedTexts > 0) stored.whole = false;
    for (const IcsEvent& event : item.entries) {
      if (stored.name.empty()) stored.name = event.entry.title;
      const std::string key = ScheduleKey(event.entry.date, event.entry.time);
      ScheduleEntry present;
      const bool exists = model_.ReadEntry({event.entry.date, event.entry.time}, present).Ok();
      if (exists) {
        // Both the entry and its rule must match for adoption. A matching record that belongs to
        // another resource is refused all the same, so that two resources do not share one record.
        const bool same = present == event.entry &&
                          model_.RuleOf({present.date, present.time}) == event.rule;
        if (same && !taken(key)) {
          stored.keys.push_back(key);
          continue;
        }
        stored.whole = false;
        stored.refused.push_back("another entry holds " + event.entry.date + " " +
                                 event.entry.time);
        continue;
      }
      const ScheduleResult added = model_.Add(event.entry, event.rule);
      if (added.outcome == ScheduleOutcome::kDuplicate) {
        stored.whole = false;
        stored.refused.push_back("another entry holds " + event.entry.date + " " +
                                 event.entry.time);
        continue;
      }
      if (!added.Ok()) {
        Remove(stored.keys);
        stored = StoredResource{.failed = true};
        return stored;
      }
      stored.keys.push_back(key);
    }
  }
  // The map sorts the keys and folds one that was listed twice, as when a resource holds the same
  // event at the same time two times.
  std::map<std::string, std::pair<std::string, std::string>> digests;
  for (const std::string& key : stored.keys) {
    const auto split = SplitKey(key);
    ScheduleEntry entry;
    // A record that cannot be read back is left out of the result.
    if (!split || !model_.ReadEntry(*split, entry).Ok()) continue;
    const RepeatRule rule = model_.RuleOf(*split);
    // Computed from the record as read back and not from the event handed in, so the digests
    // describe what the tables hold.
    digests[key] = {Digest(entry, rule), Digest(entry, rule, false)};
  }
  stored.keys.clear();
  for (const auto& [key, digest] : digests) {
    stored.keys.push_back(key);
    stored.digests.push_back(digest.first);
    stored.contents.push_back(digest.second);
  }
  return stored;
}

// Keys that cannot be split or whose record cannot be read are passed over. The first failed
// delete stops the loop, with the earlier records already deleted; a caller that wants all or
// nothing needs a batch around it.
bool ScheduleCollection::Remove(const std::vector<std::string>& keys) {
  for (const std::string& key : keys) {
    const auto split = SplitKey(key);
    if (!split) continue;
    ScheduleEntry entry;
    if (!model_.ReadEntry(*split, entry).Ok()) continue;  // gone already
    if (!model_.Delete(entry).Ok()) return false;
  }
  return true;
}

std::optional<std::string> ScheduleCollection::Resource(const std::string& key,
                                                        const std::string& serverText,
                                                        bool moved) {
  const auto split = SplitKey(key);
  if (!split) return std::nullopt;
  IcsEvent event;
  if (!model_.ReadEntry(*split, event.entry).Ok()) return std::nullopt;
  event.rule = model_.RuleOf(*split);
  // This UID reaches the server for a new resource. In a merge the server's own UID line stays, as
  // UID is not among the replaced properties.
  event.uid = NewUid(key);
  std::ostringstream out;
  IcsWriter writer(out, CurrentUtcStamp());
  if (!writer.Write(event) || !writer.Finish()) return std::nullopt;
  if (serverText.empty()) return out.str();
  return MergeEventText(serverText, out.str(), moved);
}

// Made from the date and time alone, so a new title or note does not change it. A key that cannot
// be split gives an empty text.
std::string ScheduleCollection::NewUid(const std::string& key) {
  const auto split = SplitKey(key);
  if (!split) return {};
  return MadeUid(ScheduleEntry{.date = split->first, .time = split->second});
}

bool ScheduleCollection::BeginBatch() { return model_.Store().BeginChanges() == table_result::kOk; }

bool ScheduleCollection::EndBatch(bool keep) {
  // EndChanges runs in either case, but the result is true just when the changes were kept:
  // dropping a batch gives false even when the tables did it without error.
  return model_.Store().EndChanges(keep) == table_result::kOk && keep;
}
