/*
 * Moves one folder's schedule in and out of iCalendar streams and words the reports shown
 * afterwards. Import opens a batch of changes on the tables, stores each item as the reader hands
 * it over, then the moved days held back until their series are in, and at last commits or drops
 * everything. The first write failure goes into the counts, and that field decides whether the
 * batch is kept. Export walks the schedule table, joins each entry with its rule, UID and
 * reminder, and remembers the UIDs it has to make. Open must have succeeded first, since both
 * directions use the UID table.
 */
#include "schedule/schedule_folder.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QUuid>
#include <algorithm>
#include <array>
#include <fstream>
#include <map>
#include <sstream>

#include "schedule/ics_export.h"
#include "platform/system/file_replacement.h"
#include "schedule/time_text.h"

namespace {

// The column order is relied on throughout: in a row read back, [0] is the UID key, [1] the date
// and [2] the time of the entry it was stored with.
constexpr std::array<std::string_view, 3> kUidFields = {"UID", "Date", "Time"};
constexpr std::array<std::string_view, 3> kUidTypes = {"A255", "A20", "A20"};
// Must agree with the A255 of the UID column, because UidKey decides by it whether a UID is kept
// as it stands.
constexpr std::size_t kUidWidth = 255;

std::string Count(int n, std::string_view one, std::string_view many) {
  return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

// Adds one reason to a comma-separated list and leaves out the zero counts. With 2 known and 1
// present the list becomes "2 imported before, 1 already in the schedule".
void AddPart(std::string& parts, int n, std::string_view text) {
  if (n == 0) return;
  if (!parts.empty()) parts += ", ";
  parts += std::to_string(n) + " " + std::string(text);
}

// Failures with no wording of their own still show their number, so the user has something to
// report.
std::string StoreFailureText(TableResult result) {
  switch (result) {
    case table_result::kFileError: return "a table file could not be written (is the disk full?)";
    case table_result::kBusy: return "another program is changing the tables";
    case table_result::kReadOnly: return "a table file may not be written";
    default: return "Schedule Database Error : " + std::to_string(result);
  }
}

}  // namespace

// A UID of 255 bytes is kept whole; one of 256 becomes "sha256:" and 64 hex digits, 71 characters
// in all. The prefix also lets Export tell a digest from a real UID, so the two places must use
// the same one.
std::string UidKey(std::string_view uid) {
  if (uid.size() <= kUidWidth) return std::string(uid);
  const QByteArray digest = QCryptographicHash::hash(QByteArray(uid.data(), qsizetype(uid.size())),
                                                     QCryptographicHash::Sha256);
  return "sha256:" + digest.toHex().toStdString();
}

// The three total failures are tested first and each answers alone, since no count means anything
// then. Their order matters when several flags are set: a file that failed to read may also not
// have been recognised as a calendar, and the read failure is the more useful answer.
std::string ImportReportText(const IcsImportCounts& c) {
  if (c.unreadable) return "The file could not be read. Nothing was added.";
  if (c.notSaved) {
    return "The schedule tables could not keep the entries: " + StoreFailureText(c.storeFailure) +
           ". Nothing was added.";
  }
  if (c.notCalendar) return "The file is not an iCalendar file. Nothing was added.";
  std::string text = Count(c.added, "entry added.", "entries added.");
  if (c.skippedKnown + c.skippedPresent > 0) {
    std::string parts;
    AddPart(parts, c.skippedKnown, "imported before");
    AddPart(parts, c.skippedPresent, "already in the schedule");
    text += "\n" + std::to_string(c.skippedKnown + c.skippedPresent) + " skipped: " + parts + ".";
  }
  // The parts below name the same ten counters that Refused() adds up. A new reason for refusal
  // has to go into both, or the total will not match its list.
  if (c.Refused() > 0) {
    std::string parts;
    AddPart(parts, c.refusedTaken, "at a time of day another entry of that day holds");
    AddPart(parts, c.refusedNoStart, "without a usable start");
    AddPart(parts, c.refusedBroken, "cut off by the end of the file");
    AddPart(parts, c.refusedTooLarge, "larger than 1 MB");
    AddPart(parts, c.refusedTooMany,
            "beyond the " + std::to_string(kMaxEvents) + " events one import takes");
    AddPart(parts, c.refusedStore, "not taken by the schedule table");
    AddPart(parts, c.refusedOutside, "repeating with no day within two years of today");
    AddPart(parts, c.refusedFrequent, "repeating more often than daily");
    AddPart(parts, c.refusedCostly, "repeating in a way too costly to work out");
    AddPart(parts, c.refusedDeep, "of parts nested too deep");
    text += "\n" + std::to_string(c.Refused()) + " refused: " + parts + ".";
  }
  if (c.shortened > 0) {
    text += "\n" + Count(c.shortened, "title or note", "titles or notes") + " shortened to fit.";
  }
  if (c.repaired > 0) {
    text += "\n" + Count(c.repaired, "text", "texts") + " with bytes that are no UTF-8 repaired.";
  }
  if (c.replacedDays > 0) {
    text += "\n" + Count(c.replacedDays, "day", "days") + " of repeating events moved or changed.";
  }
  if (c.expanded > 0) {
    text += "\n" + Count(c.expanded, "event repeats", "events repeat") +
            " in a way the schedule cannot keep: added as single days within two years of today.";
  }
  return text;
}

// Keeps references into the model, which must therefore outlive the folder. Only the UID table is
// the folder's own, made on the model's engine.
ScheduleFolder::ScheduleFolder(ScheduleModel& model)
    : model_(model), schedule_(model.Store()), repeats_(model.Repeats()), uids_(model.Engine()) {}

TableResult ScheduleFolder::Open() {
  if (!model_.HasStore()) return table_result::kBadHandle;
  return uids_.Open({kImportedUidTableName, kUidFields, kUidTypes, 1});
}

// The set is asked before the table because it also holds UIDs of this file that never reached the
// table, such as those of events whose entries were all skipped or refused.
bool ScheduleFolder::KnowsUid(const std::string& key) {
  if (seenInFile_.count(key) != 0) return true;
  const std::array<std::string, 1> lookup = {key};
  return uids_.Find(lookup).has_value();
}

// Sorts one item from the reader: refused, held back as a moved day, already known, or to be
// stored now. A refusal is counted and answers true like a success, because only a failed write
// may stop the import.
bool ScheduleFolder::Store(const IcsItem& item, IcsImportCounts& counts) {
  if (item.refusal) {
    switch (*item.refusal) {
      case IcsRefusal::kNoStart: ++counts.refusedNoStart; break;
      case IcsRefusal::kBroken: ++counts.refusedBroken; break;
      case IcsRefusal::kTooLarge: ++counts.refusedTooLarge; break;
      case IcsRefusal::kTooMany: ++counts.refusedTooMany; break;
      case IcsRefusal::kOutsideWindow: ++counts.refusedOutside; break;
      case IcsRefusal::kTooFrequent: ++counts.refusedFrequent; break;
      case IcsRefusal::kTooCostly: ++counts.refusedCostly; break;
      case IcsRefusal::kTooDeep: ++counts.refusedDeep; break;
    }
    return true;
  }
  // An event without a UID gets an empty key, which is neither looked up nor remembered. When it
  // is imported again, only the date, time and title check in StoreEntries recognises it.
  const std::string key = item.uid.empty() ? std::string() : UidKey(item.uid);
  // A moved day carries the UID of its series, so the check below would skip it as known. It may
  // also stand before the series in the file, so it waits in moved_ until the whole file is read.
  if (item.replacesDay && !key.empty()) {
    moved_.push_back(item);
    return true;
  }
  if (!key.empty() && KnowsUid(key)) {
    ++counts.skippedKnown;
    return true;
  }
  // Done before storing, so a second event with this UID in the same file is skipped even when the
  // first one left no entry behind.
  if (!key.empty()) seenInFile_.insert(key);
  return StoreEntries(item, key, counts);
}

// Finds the series through its UID row and takes three ways. A series that repeats by rule gets an
// exception for the day, one stored as single days loses its entry of that day, and with no series
// found the item is stored as a plain event. If a weekly series has its 14th moved to the 15th,
// the 14th is excluded and the 15th inserted as an entry of its own.
bool ScheduleFolder::StoreMovedDay(const IcsItem& item, IcsImportCounts& counts) {
  const std::string key = UidKey(item.uid);
  const std::array<std::string, 1> lookup = {key};
  const std::optional<TextRow> series = uids_.Find(lookup);
  const bool addedNow =
      series && std::find(added_.begin(), added_.end(), EntryKey{(*series)[1], (*series)[2]}) !=
                    added_.end();
  // A day moved of a series imported before was imported with it.
  if (series && !addedNow) {
    ++counts.skippedKnown;
    return true;
  }
  // The rule itself stays untouched; the exception is filed under the date and time of the series'
  // entry, the key the rule has too.
  if (series && repeats_.RuleOf((*series)[1], (*series)[2]).kind != RepeatKind::kNone) {
    const TableResult left = model_.Exceptions().Exclude({(*series)[1], (*series)[2]},
                                                         *item.replacesDay);
    if (left != table_result::kOk) {
      // The failure has to be recorded before returning false, since Import reads it from the
      // counts to choose between keeping and dropping.
      counts.storeFailure = left;
      return false;
    }
    ++counts.replacedDays;
  } else if (series) {
    // A series added as single days: its entry of that day gives way.
    const std::optional<StoredTimeParts> time = ReadStoredTime((*series)[2]);
    const std::string day = FormatDateText(*item.replacesDay);
    if (time && day != (*series)[1]) {
      // The single days of a series are looked for at the time its UID row holds, so the replaced
      // day and that time together make the key of the entry to delete.
      const TableResult gone = schedule_.DeleteEntryRecord(day, (*series)[2]);
      if (gone != table_result::kOk) {
        counts.storeFailure = gone;
        return false;
      }
      std::erase(added_, EntryKey{day, (*series)[2]});
      --counts.added;
      ++counts.replacedDays;
    }
  }
  // The empty key keeps StoreEntries from writing a UID row for the moved day, so the row goes on
  // naming the series' own entry.
  return StoreEntries(item, std::string(), counts);
}

// Inserts the entries one by one. A minute that is already held costs only that entry, while any
// other table failure ends the import. The text counts are per item and are added whether or not
// its entries find room.
bool ScheduleFolder::StoreEntries(const IcsItem& item, const std::string& key,
                                  IcsImportCounts& counts) {
  counts.shortened += item.shortenedTexts;
  counts.repaired += item.repairedTexts;
  if (item.expanded) ++counts.expanded;
  // The UID is written once, with the first entry that really went in. If none did, it is not
  // remembered, and a later import of the file tries the event again.
  bool remembered = false;
  // The first failure to write ends the import; what it added is then dropped as a whole.
  const auto failed = [&](TableResult result) {
    counts.storeFailure = result;
    return false;
  };
  for (const IcsEvent& event : item.entries) {
    const ScheduleEntry& entry = event.entry;
    // Date and time are the table's key, so a minute of a day holds one entry. If "Dentist" is
    // there at the same minute, an incoming "Dentist" counts as already present and an incoming
    // "Lunch" as refused.
    const TableResult found = schedule_.FindEntryByKey(entry.date, entry.time);
    if (found == table_result::kOk) {
      ScheduleEntry present;
      const bool same = schedule_.FetchCurrentEntry() == table_result::kOk &&
                        schedule_.ReadCurrentEntry(present) == 0 && present.title == entry.title;
      ++(same ? counts.skippedPresent : counts.refusedTaken);
      continue;
    }
    // These two answers mean the minute is free. Any other is a failure of the search itself,
    // after which an insert could not be relied on.
    if (found != table_result::kNoMoreMatches && found != table_result::kNoRecord) {
      return failed(found);
    }
    const TableResult inserted = schedule_.InsertEntry(entry);
    // The table found the key taken after all, which is a refusal of one entry and no reason to
    // drop the rest.
    if (inserted == table_result::kKeyExists) {
      ++counts.refusedTaken;
      continue;
    }
    if (inserted != table_result::kOk) return failed(inserted);
    ++counts.added;
    // TakeOutAdded works from this list, so every inserted key has to be noted here.
    added_.push_back({entry.date, entry.time});
    if (event.rule.kind != RepeatKind::kNone) {
      const TableResult ruled = repeats_.Set(entry.date, entry.time, event.rule);
      if (ruled != table_result::kOk) return failed(ruled);
    }
    if (entry.alarm != 0 && event.lead > 0 && model_.Reminders().IsOpen()) {
      model_.Reminders().Set({entry.date, entry.time}, NearestLeadTime(event.lead));
    }
    if (!key.empty() && !remembered) {
      const TableResult put = uids_.Put({key, entry.date, entry.time});
      if (put != table_result::kOk) return failed(put);
      remembered = true;
    }
  }
  return true;
}

// Begins the batches in a fixed order, and when one cannot begin it ends those already begun, last
// first. After a failure no batch is left open, so the caller must not call EndImport.
TableResult ScheduleFolder::BeginImport() {
  const TableResult schedule = schedule_.BeginChanges();
  if (schedule != table_result::kOk) return schedule;
  const TableResult repeats = repeats_.BeginChanges();
  if (repeats != table_result::kOk) {
    schedule_.EndChanges(false);
    return repeats;
  }
  const TableResult uids = uids_.BeginChanges();
  if (uids != table_result::kOk) {
    repeats_.EndChanges(false);
    schedule_.EndChanges(false);
    return uids;
  }
  // The exceptions table may be closed; the import then goes on without a batch there, and
  // EndImport makes the same test.
  const TableResult days = model_.Exceptions().IsOpen() ? model_.Exceptions().BeginChanges()
                                                        : table_result::kOk;
  if (days != table_result::kOk) {
    uids_.EndChanges(false);
    repeats_.EndChanges(false);
    schedule_.EndChanges(false);
    return days;
  }
  return table_result::kOk;
}

// Ends every batch that BeginImport began, on each path. Dropping answers kOk, because the reason
// for it is already in the counts.
TableResult ScheduleFolder::EndImport(bool keep) {
  const bool days = model_.Exceptions().IsOpen();
  if (!keep) {
    if (days) model_.Exceptions().EndChanges(false);
    uids_.EndChanges(false);
    repeats_.EndChanges(false);
    schedule_.EndChanges(false);
    return table_result::kOk;
  }
  // Three files, each its own commit: the entries first, and when a later commit fails the
  // entries (and rules) already kept are taken out again, so the import is all there or not.
  const TableResult schedule = schedule_.EndChanges(true);
  if (schedule != table_result::kOk) {
    if (days) model_.Exceptions().EndChanges(false);
    uids_.EndChanges(false);
    repeats_.EndChanges(false);
    return schedule;
  }
  const TableResult repeats = repeats_.EndChanges(true);
  if (repeats != table_result::kOk) {
    if (days) model_.Exceptions().EndChanges(false);
    uids_.EndChanges(false);
    // The rules were not committed, so only the entries have to go. After a failed UID commit the
    // rules are on disk too and are removed along with them.
    TakeOutAdded(false);
    return repeats;
  }
  const TableResult uids = uids_.EndChanges(true);
  if (uids != table_result::kOk) {
    if (days) model_.Exceptions().EndChanges(false);
    TakeOutAdded(true);
    return uids;
  }
  return days ? model_.Exceptions().EndChanges(true) : table_result::kOk;
}

void ScheduleFolder::TakeOutAdded(bool withRules) {
  // The batch saves a write for each entry but is not required: when it cannot begin, the deletes
  // run one at a time.
  const bool batched = schedule_.BeginChanges() == table_result::kOk;
  for (const EntryKey& key : added_) {
    schedule_.DeleteEntryRecord(key.first, key.second);
    if (withRules) repeats_.Remove(key.first, key.second);
  }
  if (batched) schedule_.EndChanges(true);
}

// Both lists must be empty at the start, since a key left from an earlier run would make events
// look known or mark old entries for removal.
IcsImportCounts ScheduleFolder::Import(std::istream& in, const CalendarDate& today) {
  IcsImportCounts counts;
  seenInFile_.clear();
  added_.clear();
  // One commit for the whole file: an import is all there or not at all, and a file of
  // thousands of events is not thousands of writes to the disk.
  const TableResult begun = BeginImport();
  if (begun != table_result::kOk) {
    counts.notSaved = true;
    counts.storeFailure = begun;
    return counts;
  }
  moved_.clear();
  const IcsReadResult read =
      ReadIcsStream(in, {today}, [&](IcsItem&& item) { return Store(item, counts); });
  // Nothing more is written once an item has failed, whether while reading or here.
  for (const IcsItem& item : moved_) {
    if (counts.storeFailure != table_result::kOk || !StoreMovedDay(item, counts)) break;
  }
  moved_.clear();
  seenInFile_.clear();
  counts.notCalendar = !read.isCalendar;
  counts.unreadable = read.readFailed && counts.added == 0;
  const bool failed = counts.storeFailure != table_result::kOk;
  // With nothing added or a write failed, the batches are dropped. The first failure is the one
  // reported; the result of ending counts only when there was none before.
  const TableResult ended = EndImport(counts.added > 0 && !failed);
  if (!failed && ended != table_result::kOk) counts.storeFailure = ended;
  if (counts.storeFailure != table_result::kOk) {
    counts.notSaved = true;
    counts.added = 0;
  }
  // Cleared only now, because EndImport may still need the keys to take the entries out.
  added_.clear();
  return counts;
}

// Builds a map from date and time to UID before the walk, so each entry finds its UID without a
// search of the table. Entries that cannot be read or written are counted in leftOut_ and do not
// stop the export.
bool ScheduleFolder::Export(std::ostream& out, const std::string& stamp, int& written) {
  std::map<EntryKey, std::string> uidOf;
  std::vector<TextRow> rows;
  uidReadFailure_ = uids_.ReadAll(rows);
  for (const TextRow& row : rows) uidOf[{row[1], row[2]}] = row[0];

  IcsWriter writer(out, stamp, LocalZoneName());
  leftOut_ = 0;
  // New UIDs are made only when the old ones could be read; otherwise an entry that has one would
  // be given a second. Without a readable table there is thus nothing to batch.
  const bool batched = uidReadFailure_ == table_result::kOk && uids_.BeginChanges() == 0;
  for (TableResult at = schedule_.FirstEntry(); at == table_result::kOk;
       at = schedule_.NextEntry()) {
    IcsEvent event;
    if (schedule_.ReadCurrentEntry(event.entry) != 0) {
      ++leftOut_;
      continue;
    }
    event.rule = repeats_.RuleOf(event.entry.date, event.entry.time);
    const auto uid = uidOf.find({event.entry.date, event.entry.time});
    // A digest stands for a UID too long to keep; the entry is then named afresh.
    if (uid != uidOf.end() && uid->second.rfind("sha256:", 0) != 0) {
      event.uid = uid->second;
    } else if (uid == uidOf.end() && uidReadFailure_ == table_result::kOk) {
      // Named once and kept, so every later export, here or of a copy, names it the same.
      event.uid = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString() + "@solvenna";
      const TableResult kept = uids_.Put({event.uid, event.entry.date, event.entry.time});
      if (kept != table_result::kOk) uidReadFailure_ = kept;
    }
    event.lead = model_.LeadOf({event.entry.date, event.entry.time});
    if (!writer.Write(event)) ++leftOut_;
  }
  if (batched) {
    // Commits the new UIDs only if every Put went well, and reports a failed commit unless an
    // earlier failure is already noted.
    const TableResult kept = uids_.EndChanges(uidReadFailure_ == table_result::kOk);
    if (uidReadFailure_ == table_result::kOk) uidReadFailure_ = kept;
  }
  written = writer.Written();
  return writer.Finish();
}

IcsImportCounts ImportIcsFile(ScheduleFolder& folder, const std::string& path,
                              const CalendarDate& today) {
  // Binary, so the reader gets the line ends exactly as the file has them.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    IcsImportCounts counts;
    counts.unreadable = true;
    return counts;
  }
  return folder.Import(in, today);
}

bool ExportIcsFile(ScheduleFolder& folder, const std::string& path, const std::string& stamp,
                   int& written) {
  // The whole calendar is built in memory first, and the file on disk is touched only when Export
  // has succeeded.
  std::ostringstream out;
  return folder.Export(out, stamp, written) && ReplaceFileContents(path, out.view());
}

std::string ExportReportText(int written, int leftOut, const std::string& path) {
  std::string text = Count(written, "entry", "entries") + " written to " + path + ".";
  if (leftOut > 0) {
    text += "\n" + Count(leftOut, "entry", "entries") + " left out: a date after the year " +
            std::to_string(kLastIcsYear) + ", or texts that could not be read.";
  }
  return text;
}

std::string CurrentUtcStamp() {
  // The quotes make T and Z plain letters in Qt's date format instead of parts of the pattern.
  return QDateTime::currentDateTimeUtc()
      .toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"))
      .toStdString();
}
