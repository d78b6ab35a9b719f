// The three texts of a time of day: the stored time text ("%02d:%02d%s", the hour 00 to 23 with
// "AM" or "PM", so that comparing texts orders times), its 12-hour display form, and the
// 12-hour text of a clock reading; and the reading of what the user types as a time.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The messages for a typed time that cannot be used: the hour, the minute, the suffix.
inline constexpr std::string_view kWrongHourMessage = "Wrong Time format!";
inline constexpr std::string_view kWrongMinuteMessage = "Wrong Time format";
inline constexpr std::string_view kWrongSuffixMessage = "Wrong time format!";

// A text read in the manner of "%d:%d%s": blanks skipped before each number and the suffix,
// the ":" right after the hour, the suffix the longest run of non-blank characters. Reading
// stops at the first part that does not fit; that part and the later ones are missing.
struct ScannedTime {
  std::optional<long long> hour;
  std::optional<long long> minute;
  std::optional<std::string> suffix;
};
ScannedTime ScanTimeText(std::string_view text);

// The stored time text for what the user typed, or the message that says why there is none.
struct TimeEntry {
  std::string storedTime;
  std::string_view message;  // empty when storedTime holds the result
  bool Ok() const { return message.empty(); }
};
TimeEntry ParseTimeEntry(std::string_view typed);

// 21:30PM -> 09:30PM, 00:15AM -> 12:15AM, 12:00PM -> 12:00PM. A text that does not read as a
// time is shown as it is.
std::string ToDisplayTime(std::string_view storedTime);

// The stored time text of a time of day (hour 0 to 23): 09:05 -> 09:05AM, 21:30 -> 21:30PM.
std::string FormatStoredTime(int hour, int minute);

// The 12-hour text of a clock reading (hour 0 to 23): 00:05 -> 12:05AM, 14:30 -> 02:30PM.
std::string FormatClockTime(int hour, int minute);

// Hour (0 to 23), minute and PM flag of a stored time text, or nothing when it does not read as
// one. The PM flag is set when the suffix is exactly "PM".
struct StoredTimeParts {
  int hour = 0;
  int minute = 0;
  bool pm = false;
  friend bool operator==(const StoredTimeParts&, const StoredTimeParts&) = default;
};
std::optional<StoredTimeParts> ReadStoredTime(std::string_view storedTime);
