// The repeat rules of the schedule's entries, kept in the table "repeat" (Date, Time, Repeat,
// Until; key Date and Time, the key of the entry in "schedule") and held in memory, so that
// finding the repeating entries that fall on a day reads no table.
#pragma once

#include <array>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/tables/table_engine.h"
#include "schedule/repeat_rule.h"
#include "schedule/text_table.h"

inline constexpr std::string_view kRepeatTableName = "repeat";

// The key of a schedule entry: its date text and stored time text.
using EntryKey = std::pair<std::string, std::string>;

class RepeatBook {
 public:
  explicit RepeatBook(TableEngine& engine = SharedTableEngine()) : table_(engine) {}

  // Opens the table (made on first use) and reads every rule: 0 or the engine's result.
  TableResult Open();
  // Reads the rules again, as another program may have changed them.
  TableResult Reload();
  bool IsOpen() const { return table_.IsOpen(); }

  // The rule of an entry; kNone for an entry that does not repeat.
  RepeatRule RuleOf(std::string_view date, std::string_view time) const;
  // Stores the rule of an entry; kNone removes it.
  TableResult Set(std::string_view date, std::string_view time, const RepeatRule& rule);
  TableResult Remove(std::string_view date, std::string_view time);

  // The keys of the repeating entries of other days that fall on day, in key order.
  std::vector<EntryKey> FallingOn(const CalendarDate& day) const;
  std::size_t Count() const { return rules_.size(); }
  // The keys of every repeating entry, in key order.
  std::vector<EntryKey> Keys() const;

  // Changes committed, or rolled back, as one; after a roll-back the rules are read again.
  TableResult BeginChanges() { return table_.BeginChanges(); }
  TableResult EndChanges(bool keep);

 private:
  struct Series {
    CalendarDate start;
    RepeatRule rule;
  };

  using Rule = std::map<EntryKey, Series>::value_type;
  using Bucket = std::vector<const Rule*>;
  // Sorts the rules by the days they can fall on, so a day looks at its few candidates only.
  void Index() const;

  TextTable table_;
  std::map<EntryKey, Series> rules_;
  mutable bool indexed_ = false;
  mutable Bucket daily_;
  mutable std::array<Bucket, 7> weekly_;        // by the start's day of the week
  mutable std::array<Bucket, 32> monthly_;      // by the start's day of the month
  mutable std::array<Bucket, 13 * 32> yearly_;  // by the start's month and day
};

// The table row of a rule and back: the kind by name, the last day as a date text or blank.
TextRow RepeatRow(std::string_view date, std::string_view time, const RepeatRule& rule);
// Nothing for a row whose kind, start or last day cannot be read.
std::optional<RepeatRule> RuleOfRow(const TextRow& row);
