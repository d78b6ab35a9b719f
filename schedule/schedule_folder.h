// The schedule of one folder as a whole (the schedule model's tables and the imported-UID
// table), for moving it in and out of iCalendar files. An import adds entries only (and the days
// its own series leave out for their moved days): nothing stored before is changed or removed,
// whatever the file holds.
#pragma once

#include <istream>
#include <ostream>
#include <string>
#include <string_view>
#include <unordered_set>

#include "schedule/ics_import.h"
#include "schedule/repeat_book.h"
#include "schedule/schedule_model.h"
#include "schedule/schedule_table.h"
#include "schedule/text_table.h"

inline constexpr std::string_view kImportedUidTableName = "icsuid";

// What an import did, counted.
struct IcsImportCounts {
  int added = 0;            // entries stored
  int skippedKnown = 0;     // events whose UID was imported before, or came earlier in the file
  int skippedPresent = 0;   // entries the schedule already holds (same minute, same title)
  int refusedTaken = 0;     // entries at a minute another entry of their day holds
  int refusedNoStart = 0;   // events without a usable start
  int refusedBroken = 0;    // an event the file ended inside
  int refusedTooLarge = 0;  // events of more text than one event may have
  int refusedTooMany = 0;   // events beyond the most one import takes
  int refusedStore = 0;     // entries the table would not take
  int refusedOutside = 0;   // repeats with no single day within two years of today
  int refusedFrequent = 0;  // repeats more often than daily
  int refusedCostly = 0;    // repeats whose days took too long to work out
  int refusedDeep = 0;      // events of components nested too deep
  int shortened = 0;        // titles and notes cut to their fields
  int repaired = 0;         // UIDs, titles and notes whose bytes that were no UTF-8 were replaced
  int expanded = 0;         // events whose repeats were added as single days
  int replacedDays = 0;     // days of series replaced by the file's moved days (RECURRENCE-ID)
  bool notCalendar = false;
  bool notSaved = false;  // the tables could not keep what was added: nothing was
  TableResult storeFailure = table_result::kOk;  // why, when notSaved
  bool unreadable = false;
  int Refused() const {
    return refusedTaken + refusedNoStart + refusedBroken + refusedTooLarge + refusedTooMany +
           refusedStore + refusedOutside + refusedFrequent + refusedCostly +
           refusedDeep;
  }
};

// The answer shown to the user, one sentence a line.
std::string ImportReportText(const IcsImportCounts& counts);

// The key an event's UID is remembered by: the UID itself when it fits its field, else a
// digest of it.
std::string UidKey(std::string_view uid);

class ScheduleFolder {
 public:
  // The tables of model, which the folder reads and changes directly (the model sees the
  // changes after its RebuildAlarms).
  explicit ScheduleFolder(ScheduleModel& model);

  // Opens the imported-UID table: 0, kBadHandle when the model's store is not open, or the
  // table's failure.
  TableResult Open();

  IcsImportCounts Import(std::istream& in, const CalendarDate& today);
  // Writes every entry, in this machine's zone, with its reminder; an entry without a UID gets
  // one, kept with the imported ones. false when the stream failed. written counts the events.
  bool Export(std::ostream& out, const std::string& stamp, int& written);
  // The entries the last export could not write: years past kLastIcsYear, unreadable texts.
  int LeftOut() const { return leftOut_; }
  // The failure to read the UIDs, or to keep those made, of the last export; 0 when there was
  // none. The export went on all the same.
  TableResult UidReadFailure() const { return uidReadFailure_; }

 private:
  // Stores the item's entries; false, with the failure in counts, when a write failed.
  bool Store(const IcsItem& item, IcsImportCounts& counts);
  bool KnowsUid(const std::string& key);
  // A moved day of a series: the series leaves the day out, and the event's entries stand for
  // it. false, with the failure in counts, when a write failed.
  bool StoreMovedDay(const IcsItem& item, IcsImportCounts& counts);
  // Stores the item's entries without asking after its UID.
  bool StoreEntries(const IcsItem& item, const std::string& key, IcsImportCounts& counts);
  // The import's changes to all three tables, kept or dropped as one: 0 or the failure.
  TableResult BeginImport();
  TableResult EndImport(bool keep);
  // Deletes the entries the import added (and their rules), after they were kept.
  void TakeOutAdded(bool withRules);

  ScheduleModel& model_;
  ScheduleTable& schedule_;
  RepeatBook& repeats_;
  TextTable uids_;
  std::unordered_set<std::string> seenInFile_;
  std::vector<EntryKey> added_;  // the keys of the entries the running import added
  std::vector<IcsItem> moved_;   // the file's moved days, stored after their series
  int leftOut_ = 0;
  TableResult uidReadFailure_ = table_result::kOk;
};

// The same on files. An import of a file that cannot be opened answers unreadable. An export
// replaces the file whole (ReplaceFileContents), so a failed or killed export leaves an older
// file whole and no temporary behind.
IcsImportCounts ImportIcsFile(ScheduleFolder& folder, const std::string& path,
                              const CalendarDate& today);
bool ExportIcsFile(ScheduleFolder& folder, const std::string& path, const std::string& stamp,
                   int& written);
// "12 entries written to out.ics." and how many were left out, if any.
std::string ExportReportText(int written, int leftOut, const std::string& path);
// The time now in UTC as a DTSTAMP: "19960307T120000Z".
std::string CurrentUtcStamp();
