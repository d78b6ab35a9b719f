#include "schedule/schedule_search.h"

#include <QString>
#include <algorithm>
#include <limits>

#include "schedule/time_text.h"

std::string FoldedText(std::string_view text) {
  return QString::fromUtf8(text.data(), qsizetype(text.size())).toCaseFolded().toStdString();
}

void ScheduleSearchIndex::Add(const ScheduleEntry& entry, const RepeatRule& rule,
                              const CalendarDate& today) {
  Item item;
  item.found.entry = entry;
  const std::optional<CalendarDate> start = ReadDateText(entry.date);
  const std::optional<StoredTimeParts> time = ReadStoredTime(entry.time);
  if (start) {
    item.found.day = NextOccurrence(*start, rule, today).value_or(*start);
    item.order = DayNumber(item.found.day) * 1440 + (time ? time->hour * 60 + time->minute : 0);
  } else {
    // An entry whose day cannot be read comes last.
    item.order = std::numeric_limits<std::int64_t>::max();
  }
  item.folded = FoldedText(entry.title) + '\0' + FoldedText(entry.note);
  items_.push_back(std::move(item));
  sorted_ = false;
}

void ScheduleSearchIndex::Load(ScheduleTable& table, const RepeatBook& book,
                               const CalendarDate& today) {
  items_.clear();
  for (TableResult at = table.FirstEntry(); at == table_result::kOk; at = table.NextEntry()) {
    ScheduleEntry entry;
    if (table.ReadCurrentEntry(entry) == 0) Add(entry, book.RuleOf(entry.date, entry.time), today);
  }
  Sort();
}

void ScheduleSearchIndex::Sort() const {
  if (sorted_) return;
  std::stable_sort(items_.begin(), items_.end(),
                   [](const Item& a, const Item& b) { return a.order < b.order; });
  sorted_ = true;
}

std::vector<const FoundEntry*> ScheduleSearchIndex::Find(std::string_view text,
                                                         std::size_t limit) const {
  std::vector<const FoundEntry*> found;
  const std::string needle = FoldedText(text);
  // The NUL between title and note is no character a search can hold.
  if (needle.empty() || needle.find('\0') != std::string::npos) return found;
  Sort();
  for (const Item& item : items_) {
    if (found.size() >= limit) break;
    if (item.folded.find(needle) != std::string::npos) found.push_back(&item.found);
  }
  return found;
}
