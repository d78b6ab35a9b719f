// Finding entries by a piece of their title or note, without regard to case in any script, to
// accents or to ß and ss.
// The index is read once from the table; each search then reads no table.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "schedule/repeat_book.h"
#include "schedule/schedule_table.h"
#include "schedule/series_exceptions.h"

struct FoundEntry {
  CalendarDate day;  // the entry's day; for a repeating entry its next day from today
  ScheduleEntry entry;
};

class ScheduleSearchIndex {
 public:
  // Every entry of the table (walked in key order, one batched query); repeats come from book.
  // today places repeating entries at their next day, passing over the days leftOut holds.
  void Load(ScheduleTable& table, const RepeatBook& book, const CalendarDate& today,
            const SeriesExceptions* leftOut = nullptr);
  // The same, with the table's records read by one query of the engine.
  void Load(TableEngine& engine, const RepeatBook& book, const CalendarDate& today,
            const SeriesExceptions* leftOut = nullptr);
  void Add(const ScheduleEntry& entry, const RepeatRule& rule, const CalendarDate& today,
           const SeriesExceptions* leftOut = nullptr);

  // The entries whose title or note holds text, soonest day and time first; at most limit.
  // An empty text finds nothing.
  std::vector<const FoundEntry*> Find(std::string_view text, std::size_t limit) const;
  std::size_t Size() const { return items_.size(); }

 private:
  struct Item {
    FoundEntry found;
    std::int64_t order = 0;  // day number and minute of the day
    std::string folded;      // title, a NUL, note, case-folded
  };
  void AddItem(ScheduleEntry&& entry, const RepeatRule& rule, const CalendarDate& today,
               const SeriesExceptions* leftOut);
  void Sort() const;

  std::vector<Item> items_;  // in the order added
  mutable std::vector<std::uint32_t> byOrder_;  // indices of items_, soonest first
  mutable bool sorted_ = true;
};

// The folded UTF-8 form a search compares: case-folded, accents and other combining marks left
// out, ligatures and letters such as ß, æ, ø and ł written as their plain letters ("ss", "ae",
// "o", "l"), so that "cafe" finds "Café" and "strasse" finds "Straße".
std::string FoldedText(std::string_view text);
