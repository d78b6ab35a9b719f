/*
 * Converts between calendar days and their English date text. FormatDateText writes the form that
 * ParseDateText reads, and both take the month names from one table, where a month's index is its
 * number less one. Parsing moves a single position through the text, each step starting where the
 * last one stopped.
 */
#include "schedule/calendar_date.h"

#include <array>
#include <cctype>
#include <charconv>

namespace {

constexpr std::array<std::string_view, 12> kMonthNames = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};

bool IsSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

void SkipSpace(std::string_view text, std::size_t& at) {
  while (at < text.size() && IsSpace(text[at])) ++at;
}

// "%d": white space, an optional sign and decimal digits; false when no digits follow or the
// number does not fit.
bool ReadNumber(std::string_view text, std::size_t& at, int& number) {
  SkipSpace(text, at);
  std::size_t end = at;
  if (end < text.size() && (text[end] == '+' || text[end] == '-')) ++end;
  const std::size_t digits = end;
  while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
  if (end == digits) return false;
  // from_chars accepts a minus sign but no plus, so a plus is stepped over.
  const char* first = text.data() + at + (text[at] == '+' ? 1 : 0);
  const auto [last, error] = std::from_chars(first, text.data() + end, number);
  // Digits too large for int fail here, leaving both number and at unchanged.
  if (error != std::errc() || last != text.data() + end) return false;
  at = end;
  return true;
}

}  // namespace

std::string_view MonthName(int month) {
  if (month < 1 || month > 12) return {};
  return kMonthNames[std::size_t(month - 1)];
}

int MonthNumber(std::string_view name) {
  for (std::size_t i = 0; i < kMonthNames.size(); ++i) {
    if (kMonthNames[i] == name) return int(i + 1);
  }
  return kNoMonth;
}

std::string FormatDateText(const CalendarDate& date) {
  return std::string(MonthName(date.month)) + " " + std::to_string(date.day) + ", " +
         std::to_string(date.year);
}

// In "March 7, 1996" the word ends at index 5, the day leaves the position on the comma at 7, and
// the year follows. Ranges are not checked, and text after the year is ignored.
DateTextParts ParseDateText(std::string_view text) {
  DateTextParts parts;
  std::size_t at = 0;
  SkipSpace(text, at);
  const std::size_t wordStart = at;
  while (at < text.size() && !IsSpace(text[at])) ++at;
  if (at == wordStart) return parts;
  parts.month = MonthNumber(text.substr(wordStart, at - wordStart));
  if (!ReadNumber(text, at, parts.day)) return parts;
  // "March 7 , 1996" stops here with month 3, day 7 and year 0.
  if (at >= text.size() || text[at] != ',') return parts;
  ++at;
  if (!ReadNumber(text, at, parts.year)) return parts;
  parts.complete = true;
  return parts;
}
