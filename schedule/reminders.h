// How long before its time an entry's alarm rings: a lead time per entry, kept in the table
// "reminder" (Date, Time, Lead; key Date and Time, the key of the entry in "schedule"), the lead
// in minutes. An entry without a row rings at its time. Held in memory.
#pragma once

#include <array>
#include <map>
#include <string>
#include <string_view>

#include "platform/tables/table_engine.h"
#include "schedule/repeat_book.h"
#include "schedule/text_table.h"

inline constexpr std::string_view kReminderTableName = "reminder";

// The lead times offered, in minutes, in the order the input dialog lists them.
inline constexpr std::array<int, 7> kLeadTimes = {0, 5, 10, 15, 30, 60, 24 * 60};

// "At the time", "5 minutes before", ..., "1 hour before", "1 day before".
std::string LeadTimeName(int minutes);
// "in 15 minutes", "in 1 hour", "in 1 day", "in 2 hours 5 minutes"; empty for 0.
std::string LeadTimePhrase(int minutes);
// The offered lead time nearest to minutes (a longer one when two are as near), for leads that
// come from elsewhere (an iCalendar reminder); 0 for none or a negative one (after the time).
int NearestLeadTime(int minutes);

class ReminderBook {
 public:
  explicit ReminderBook(TableEngine& engine = SharedTableEngine()) : table_(engine) {}

  // Opens the table (made on first use) and reads every lead: 0 or the engine's result.
  TableResult Open();
  // Reads the leads again, as another program may have changed them.
  TableResult Reload();
  bool IsOpen() const { return table_.IsOpen(); }

  // The lead of an entry in minutes; 0 when it rings at its time.
  int LeadOf(const EntryKey& entry) const;
  // Stores the lead of an entry, one of kLeadTimes (kBadArgument for another); 0 removes it.
  TableResult Set(const EntryKey& entry, int minutes);
  TableResult Remove(const EntryKey& entry) { return Set(entry, 0); }
  // The lead goes with its entry to a new key.
  TableResult Move(const EntryKey& from, const EntryKey& to);
  std::size_t Count() const { return leads_.size(); }

  // Changes committed, or rolled back, as one; after a roll-back the leads are read again.
  TableResult BeginChanges() { return table_.BeginChanges(); }
  TableResult EndChanges(bool keep);

 private:
  TextTable table_;
  std::map<EntryKey, int> leads_;
};
