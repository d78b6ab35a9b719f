/*
 * Converts between typed, stored and displayed times of day. ScanTimeText splits a text into its
 * parts without judging them; its callers then check the ranges, 1 to 12 for a typed hour and 0 to
 * 23 for a stored one. TwoDigits writes the converted texts, with two digits each for hour and
 * minute.
 */
#include "schedule/time_text.h"

#include <cctype>
#include <cstdio>

namespace {

bool IsBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }
bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

void SkipBlanks(std::string_view text, std::size_t& at) {
  while (at < text.size() && IsBlank(text[at])) ++at;
}

// An optionally signed decimal number after blanks. Digits beyond what any check needs are
// read but no longer add to the value, so a long run of digits cannot overflow.
std::optional<long long> ReadNumber(std::string_view text, std::size_t& at) {
  SkipBlanks(text, at);
  std::size_t i = at;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i >= text.size() || !IsDigit(text[i])) return std::nullopt;
  long long value = 0;
  for (; i < text.size() && IsDigit(text[i]); ++i) {
    // The value stops growing at ten digits, far outside the range of an hour or a minute, so the
    // range checks still reject it.
    if (value < 1'000'000'000) value = value * 10 + (text[i] - '0');
  }
  at = i;
  return negative ? -value : value;
}

// The suffix is joined outside the buffer, so a long one read from a stored text is not cut.
std::string TwoDigits(int hour, int minute, std::string_view suffix) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%02d:%02d", hour, minute);
  return std::string(buffer) + std::string(suffix);
}

}  // namespace

ScannedTime ScanTimeText(std::string_view text) {
  ScannedTime scanned;
  std::size_t at = 0;
  scanned.hour = ReadNumber(text, at);
  if (!scanned.hour) return scanned;
  // No blank may stand before the colon: "9: 05 pm" gives 9, 5 and "pm", while "9 :05 pm" gives
  // the hour alone.
  if (at >= text.size() || text[at] != ':') return scanned;
  ++at;
  scanned.minute = ReadNumber(text, at);
  if (!scanned.minute) return scanned;
  SkipBlanks(text, at);
  const std::size_t start = at;
  while (at < text.size() && !IsBlank(text[at])) ++at;
  if (at > start) scanned.suffix = std::string(text.substr(start, at - start));
  return scanned;
}

TimeEntry ParseTimeEntry(std::string_view typed) {
  const ScannedTime scanned = ScanTimeText(typed);
  // A missing hour is refused like one out of range. The checks run hour, minute, suffix, so the
  // first wrong part picks the message.
  if (!scanned.hour || *scanned.hour <= 0 || *scanned.hour > 12) return {{}, kWrongHourMessage};
  if (!scanned.minute || *scanned.minute < 0 || *scanned.minute > 59) {
    return {{}, kWrongMinuteMessage};
  }
  std::string suffix = scanned.suffix.value_or("");
  for (std::size_t i = 0; i < suffix.size() && i < 2; ++i) {
    // Two letters are enough: a longer suffix fails the comparison below whatever its case.
    suffix[i] = char(std::toupper(static_cast<unsigned char>(suffix[i])));
  }
  if (suffix != "AM" && suffix != "PM") return {{}, kWrongSuffixMessage};
  int hour = int(*scanned.hour);
  // 12 is the hour that breaks the plain rule: 12 AM becomes 0 and 12 PM stays 12, while 9 PM
  // becomes 21.
  if (hour == 12 && suffix == "AM") {
    hour = 0;
  } else if (hour < 12 && suffix == "PM") {
    hour += 12;
  }
  return {TwoDigits(hour, int(*scanned.minute), suffix), {}};
}

std::string ToDisplayTime(std::string_view storedTime) {
  const ScannedTime scanned = ScanTimeText(storedTime);
  if (!scanned.hour || !scanned.minute || *scanned.hour < 0 || *scanned.hour > 23 ||
      *scanned.minute < 0 || *scanned.minute > 59) {
    return std::string(storedTime);
  }
  int hour = int(*scanned.hour);
  if (hour > 12) {
    hour -= 12;
  } else if (hour == 0) {
    hour = 12;
  }
  return TwoDigits(hour, int(*scanned.minute), scanned.suffix.value_or(""));
}

std::string FormatStoredTime(int hour, int minute) {
  return TwoDigits(hour, minute, hour >= 12 ? "PM" : "AM");
}

std::string FormatClockTime(int hour, int minute) {
  if (hour < 12) return TwoDigits(hour == 0 ? 12 : hour, minute, "AM");
  return TwoDigits(hour == 12 ? 12 : hour - 12, minute, "PM");
}

std::optional<StoredTimeParts> ReadStoredTime(std::string_view storedTime) {
  const ScannedTime scanned = ScanTimeText(storedTime);
  // The suffix is neither required nor checked against the hour: "21:30" reads as 21 and 30 with
  // the PM flag off.
  if (!scanned.hour || !scanned.minute || *scanned.hour < 0 || *scanned.hour > 23 ||
      *scanned.minute < 0 || *scanned.minute > 59) {
    return std::nullopt;
  }
  return StoredTimeParts{int(*scanned.hour), int(*scanned.minute), scanned.suffix == "PM"};
}
