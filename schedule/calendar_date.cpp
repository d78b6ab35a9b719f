#include "schedule/calendar_date.h"

#include <array>
#include <cctype>

namespace {

constexpr std::array<std::string_view, 12> kMonthNames = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};

bool IsSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }
bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// Reads a "%d" number at text[at...], skipping blanks first; false when there is none.
bool ReadNumber(std::string_view text, std::size_t& at, int& value) {
  while (at < text.size() && IsSpace(text[at])) ++at;
  std::size_t i = at;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i >= text.size() || !IsDigit(text[i])) return false;
  long long number = 0;
  for (; i < text.size() && IsDigit(text[i]); ++i) {
    if (number < 100000000) number = number * 10 + (text[i] - '0');
  }
  value = int(negative ? -number : number);
  at = i;
  return true;
}

}  // namespace

std::string_view MonthName(int month) {
  return (month >= 1 && month <= 12) ? kMonthNames[std::size_t(month - 1)] : std::string_view();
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

DateTextParts ParseDateText(std::string_view text) {
  DateTextParts parts;
  std::size_t at = 0;
  while (at < text.size() && IsSpace(text[at])) ++at;
  const std::size_t start = at;
  while (at < text.size() && !IsSpace(text[at])) ++at;
  if (at == start) return parts;
  parts.month = MonthNumber(text.substr(start, at - start));
  if (!ReadNumber(text, at, parts.day)) return parts;
  if (at >= text.size() || text[at] != ',') return parts;
  ++at;
  if (!ReadNumber(text, at, parts.year)) return parts;
  parts.complete = true;
  return parts;
}
