// The days left out of repeating entries, kept in the table "exception" (Date, Time, Day; all
// three the key): Date and Time are the key of the series' entry in "schedule", Day the date
// text of the day it does not fall on. A day changed on its own is such a day plus an entry of
// its own on it. Held in memory, so that the entries of a day need no further table reads.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "platform/tables/table_engine.h"
#include "schedule/calendar_date.h"
#include "schedule/repeat_book.h"
#include "schedule/text_table.h"

inline constexpr std::string_view kSeriesExceptionTableName = "exception";

class SeriesExceptions {
 public:
  explicit SeriesExceptions(TableEngine& engine = SharedTableEngine()) : table_(engine) {}

  // Opens the table (made on first use) and reads every day: 0 or the engine's result.
  TableResult Open();
  // Reads the days again, as another program may have changed them.
  TableResult Reload();
  bool IsOpen() const { return table_.IsOpen(); }

  // Whether day is left out of the series of this entry key.
  bool Excludes(const EntryKey& series, const CalendarDate& day) const;
  // The first day from from on that the series (its first day start, its rule) falls on and
  // does not leave out; none when no such day is left.
  std::optional<CalendarDate> NextKeptDay(const EntryKey& series, const CalendarDate& start,
                                          const RepeatRule& rule, const CalendarDate& from) const;
  // Leaves day out of the series; a day already left out is no failure.
  TableResult Exclude(const EntryKey& series, const CalendarDate& day);
  // Lets the series fall on day again.
  TableResult Include(const EntryKey& series, const CalendarDate& day);
  // Forgets every day of a series: its entry is gone, or repeats no more.
  TableResult RemoveSeries(const EntryKey& series);
  // The days of a series go with its entry to a new key (a new time or first day); days
  // shifted by shiftDays when the whole series moved by that many days.
  TableResult MoveSeries(const EntryKey& from, const EntryKey& to, std::int64_t shiftDays = 0);

  // The days left out of a series, earliest first.
  std::vector<CalendarDate> DaysOf(const EntryKey& series) const;
  // The number of days left out, of all series.
  std::size_t Count() const;

  // Changes committed, or rolled back, as one; after a roll-back the days are read again.
  TableResult BeginChanges() { return table_.BeginChanges(); }
  TableResult EndChanges(bool keep);

 private:
  TextTable table_;
  // Day numbers (repeat_rule.h) by series.
  std::map<EntryKey, std::set<std::int64_t>> days_;
};
