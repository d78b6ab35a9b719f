// The day's schedule as the printed page reads it: a borrowed list of entries, each printed
// as its stored time text and its title.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

struct PrintedEntry {
  std::string time;   // stored time text, e.g. "14:30PM"
  std::string title;
};

class DaySchedule {
 public:
  virtual ~DaySchedule() = default;
  virtual int EntryCount() const = 0;
  // The entry at index 0 to EntryCount() - 1, in display order.
  virtual PrintedEntry Entry(int index) const = 0;
};

// Longest printed schedule line in bytes: the line buffer holds 80 with its terminator.
inline constexpr std::size_t kScheduleLineMax = 79;

// "<time> <title>", cut to kScheduleLineMax bytes without splitting a UTF-8 character.
std::string ScheduleLineText(std::string_view time, std::string_view title);
