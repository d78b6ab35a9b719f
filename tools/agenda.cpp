// Prints the schedule of the current folder day by day, each entry as the day list shows it, for
// status bars and scripts:
//
//   agenda [YYYY-MM-DD [DAYS]]
//
// From the day given (today without one) for DAYS days (1 without), one line per entry in the
// list's order: "2026-12-25 09:30AM Dentist", then the day's birthdays of the address book as
// the list shows them: "2026-12-25 Birthday: Ana Lopez (40)". Repeating entries are listed on
// every day they fall on, less the days left out of their series. A folder without a schedule
// or an address book prints nothing and gets none. Exit status: 0 done, 1 the tables could not
// be read (whole), 2 wrong usage.
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/birthday_entries.h"
#include "platform/system/system_clock.h"
#include "schedule/repeat_rule.h"
#include "schedule/schedule_list_box.h"
#include "schedule/schedule_model.h"

namespace {

constexpr int kDone = 0;
constexpr int kFailed = 1;
constexpr int kUsage = 2;
constexpr int kMostDays = 3660;  // ten years

constexpr const char* kUsageText = "usage: agenda [YYYY-MM-DD [DAYS]] (DAYS 1 to 3660)\n";

std::optional<int> NumberOf(std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

// A day written as YYYY-MM-DD, four digits of year, two of month and day.
std::optional<CalendarDate> DayOf(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  for (const std::size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u}) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
  }
  const CalendarDate day{std::int16_t(*NumberOf(text.substr(0, 4))),
                         std::uint8_t(*NumberOf(text.substr(8, 2))),
                         std::uint8_t(*NumberOf(text.substr(5, 2)))};
  if (day.year < 1 || !IsValidDate(day)) return std::nullopt;
  return day;
}

CalendarDate NextDay(CalendarDate day) {
  if (day.day < DaysInMonth(day.year, day.month)) {
    ++day.day;
  } else if (day.month < 12) {
    day = {day.year, 1, std::uint8_t(day.month + 1)};
  } else {
    day = {std::int16_t(day.year + 1), 1, 1};
  }
  return day;
}

// A line of its own per entry: a title holding a line break or a tab is printed with spaces.
std::string OneLine(std::string text) {
  for (char& c : text) {
    if (c == '\n' || c == '\r' || c == '\t') c = ' ';
  }
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  std::optional<CalendarDate> first;
  std::optional<int> days = 1;
  if (args.size() > 2) days.reset();
  if (!args.empty()) first = DayOf(args[0]);
  if (args.size() == 2) days = NumberOf(args[1]);
  if ((!args.empty() && !first) || !days || *days < 1 || *days > kMostDays) {
    std::fputs(kUsageText, stderr);
    return kUsage;
  }
  if (!first) {
    const SystemDateTime now = CurrentDateTime();
    first = CalendarDate{std::int16_t(now.year), std::uint8_t(now.day), std::uint8_t(now.month)};
  }

  std::error_code error;
  const bool hasSchedule =
      std::filesystem::exists(std::string(kScheduleTableName) + ".db", error);
  ScheduleModel model;
  if (hasSchedule && !model.Open().Ok()) {
    std::fputs("agenda: the schedule of this folder cannot be read.\n", stderr);
    return kFailed;
  }
  bool whole = true;
  CalendarDate day = *first;
  std::vector<ScheduleEntry> entries;
  for (int n = 0; n < *days && day.year <= 9999; ++n, day = NextDay(day)) {
    if (hasSchedule) {
      whole = model.EntriesOf(day, entries).storeErrors.empty() && whole;
      for (const ScheduleEntry& entry : entries) {
        std::printf("%04d-%02d-%02d %s\n", day.year, day.month, day.day,
                    OneLine(ScheduleListLine(entry)).c_str());
      }
    }
    for (const std::string& line : BirthdayLinesOf(SharedTableEngine(), day)) {
      std::printf("%04d-%02d-%02d %s\n", day.year, day.month, day.day, OneLine(line).c_str());
    }
  }
  if (hasSchedule) model.Close();
  if (!whole) {
    std::fputs("agenda: some entries could not be read and are left out.\n", stderr);
    return kFailed;
  }
  return kDone;
}
