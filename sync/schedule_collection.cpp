#include "sync/schedule_collection.h"

#include <QCryptographicHash>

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

std::optional<EntryKey> SplitKey(const std::string& key) {
  const std::size_t tab = key.find('\t');
  if (tab == std::string::npos) return std::nullopt;
  return EntryKey{key.substr(0, tab), key.substr(tab + 1)};
}

std::string Digest(const ScheduleEntry& entry, const RepeatRule& rule) {
  QCryptographicHash hash(QCryptographicHash::Sha1);
  for (const std::string* part : {&entry.date, &entry.time, &entry.title, &entry.note}) {
    hash.addData(QByteArrayView(part->data(), qsizetype(part->size())));
    hash.addData(QByteArrayView("\x1f", 1));
  }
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
  std::size_t room = 75;
  while (line.size() - start > room) {
    std::size_t cut = start + room;
    while (cut > start && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
    out += line.substr(start, cut - start) + "\r\n ";
    start = cut;
    room = 74;
  }
  return out + line.substr(start) + "\r\n";
}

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
    if (name == "BEGIN") ++depth;
    if (name == "BEGIN" && ValueOf(line) == "VEVENT" && !done) inEvent = true;
    else if (inEvent && name == "BEGIN" && ValueOf(line) == "VALARM") inAlarm = true;
    if (inEvent && (inAlarm || (depth == 2 && IsOurs(name)))) held.push_back(line);
    if (name == "END") {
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

}  // namespace

std::string ScheduleKey(const std::string& date, const std::string& time) {
  return date + "\t" + time;
}

std::string MergeEventText(const std::string& serverText, const std::string& ours) {
  const std::vector<std::string> replacement = HeldLines(Unfolded(ours));
  std::string out;
  int depth = 0;
  bool inEvent = false, inAlarm = false, done = false;
  for (const std::string& line : Unfolded(serverText)) {
    const std::string name = NameOf(line);
    if (name == "BEGIN") {
      ++depth;
      if (ValueOf(line) == "VEVENT" && !done && depth == 2) inEvent = true;
      else if (inEvent && ValueOf(line) == "VALARM") inAlarm = true;
    }
    if (name == "END" && inEvent && depth == 2) {
      for (const std::string& held : replacement) out += Folded(held);
      inEvent = false;
      done = true;
    }
    const bool dropped = inEvent && (inAlarm || (depth == 2 && IsOurs(name)));
    if (!dropped) out += Folded(line);
    if (name == "END") {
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
    const RepeatRule rule = model_.RuleOf({entry.date, entry.time});
    records[ScheduleKey(entry.date, entry.time)] = {Digest(entry, rule), entry.title};
  }
  return true;
}

std::string ScheduleCollection::Stamp() {
  return TablesStamp({kScheduleTableName, kRepeatTableName});
}

StoredResource ScheduleCollection::Store(const std::string& text,
                                         const TakenTest& taken) {
  StoredResource stored;
  const SystemDateTime now = CurrentDateTime();
  IcsReadOptions options;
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
    if (item.repairedTexts > 0) stored.whole = false;
    for (const IcsEvent& event : item.entries) {
      if (stored.name.empty()) stored.name = event.entry.title;
      const std::string key = ScheduleKey(event.entry.date, event.entry.time);
      ScheduleEntry present;
      const bool exists = model_.ReadEntry({event.entry.date, event.entry.time}, present).Ok();
      if (exists) {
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
  std::map<std::string, std::string> digests;
  for (const std::string& key : stored.keys) {
    const auto split = SplitKey(key);
    ScheduleEntry entry;
    if (split && model_.ReadEntry(*split, entry).Ok()) digests[key] = Digest(entry, model_.RuleOf(*split));
  }
  stored.keys.clear();
  for (const auto& [key, digest] : digests) {
    stored.keys.push_back(key);
    stored.digests.push_back(digest);
  }
  return stored;
}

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
                                                        const std::string& serverText) {
  const auto split = SplitKey(key);
  if (!split) return std::nullopt;
  IcsEvent event;
  if (!model_.ReadEntry(*split, event.entry).Ok()) return std::nullopt;
  event.rule = model_.RuleOf(*split);
  event.uid = NewUid(key);
  std::ostringstream out;
  IcsWriter writer(out, CurrentUtcStamp());
  if (!writer.Write(event) || !writer.Finish()) return std::nullopt;
  if (serverText.empty()) return out.str();
  return MergeEventText(serverText, out.str());
}

std::string ScheduleCollection::NewUid(const std::string& key) {
  const auto split = SplitKey(key);
  if (!split) return {};
  return MadeUid(ScheduleEntry{.date = split->first, .time = split->second});
}

bool ScheduleCollection::BeginBatch() { return model_.Store().BeginChanges() == table_result::kOk; }

bool ScheduleCollection::EndBatch(bool keep) {
  return model_.Store().EndChanges(keep) == table_result::kOk && keep;
}
