#include "addressbook/birthday.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <mutex>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "addressbook/contact_more_table.h"

namespace {

bool IsLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysIn(int month, int year) {
  static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month == 2 && year != 0 && !IsLeap(year)) return 28;
  return kDays[month - 1];
}

// The number of exactly digits characters from at, advancing at; -1 when they are not digits.
int Digits(std::string_view text, std::size_t& at, std::size_t digits) {
  if (at + digits > text.size()) return -1;
  int value = 0;
  for (std::size_t i = 0; i < digits; ++i) {
    const char c = text[at + i];
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
  }
  at += digits;
  return value;
}

bool Skip(std::string_view text, std::size_t& at, char c) {
  if (at < text.size() && text[at] == c) {
    ++at;
    return true;
  }
  return false;
}

std::optional<Birthday> Valid(int year, int month, int day) {
  if (year < 0 || month < 1 || month > 12 || day < 1) return std::nullopt;
  if (day > DaysIn(month, year)) return std::nullopt;
  return Birthday{year, month, day};
}

std::string_view Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// What tells one state of the table's file from another: its place, size and time of change, the
// change counter SQLite keeps in bytes 24 to 27 of the header and bumps at every commit, and the
// size and time of a write-ahead log beside it, which holds commits the file has not yet taken.
struct TableStamp {
  std::filesystem::path path;
  bool exists = false;
  std::uintmax_t size = 0;
  long long changedSeconds = 0;
  long long changedNanoseconds = 0;
  std::array<char, 4> counter{};
  long long logSize = -1;
  long long logChangedNanoseconds = 0;

  friend bool operator==(const TableStamp&, const TableStamp&) = default;
};

TableStamp StampOfTable() {
  TableStamp stamp;
  std::error_code error;
  stamp.path = std::filesystem::absolute(std::string(kContactMoreTableName) + ".db", error);
  struct stat status {};
  if (error || ::stat(stamp.path.c_str(), &status) != 0) return stamp;
  stamp.exists = true;
  stamp.size = std::uintmax_t(status.st_size);
  stamp.changedSeconds = status.st_mtim.tv_sec;
  stamp.changedNanoseconds = status.st_mtim.tv_nsec;
  if (const int file = ::open(stamp.path.c_str(), O_RDONLY | O_CLOEXEC); file >= 0) {
    if (::pread(file, stamp.counter.data(), stamp.counter.size(), 24) != 4) stamp.counter = {};
    ::close(file);
  }
  const std::string log = stamp.path.string() + "-wal";
  if (::stat(log.c_str(), &status) == 0) {
    stamp.logSize = status.st_size;
    stamp.logChangedNanoseconds = status.st_mtim.tv_sec * 1000000000LL + status.st_mtim.tv_nsec;
  }
  return stamp;
}

struct KeptBirthday {
  std::string name;
  Birthday birthday;
};

// The book's birthdays by day of the year, each day in Name order, read once per state of the
// table: a day's list then costs a look at the file, not a read of every contact.
struct BirthdaysByDay {
  TableStamp stamp;
  bool read = false;
  std::array<std::array<std::vector<KeptBirthday>, 31>, 12> days;
};

std::mutex birthdaysGuard;
BirthdaysByDay keptBirthdays;

// Calls take with the birthdays of day (1 to 31, all days with 0) of the month (1 = January) as the
// table now holds them, in Name order within each day; none when it cannot be read.
template <typename Take>
void ForBirthdaysOf(TableEngine& engine, int month, int day, Take&& take) {
  if (month < 1 || month > 12 || day < 0 || day > 31) return;
  const std::lock_guard lock(birthdaysGuard);
  TableStamp stamp = StampOfTable();
  if (!keptBirthdays.read || !(keptBirthdays.stamp == stamp)) {
    BirthdaysByDay fresh;
    // A table that cannot be read gives no birthdays and is read again next time.
    const TableResult scanned =
        ScanContactMore(engine, [&](std::string_view name, const ContactMore& more) {
          if (more.birthday.empty()) return true;
          if (const std::optional<Birthday> birthday = ParseBirthday(more.birthday)) {
            fresh.days[std::size_t(birthday->month - 1)][std::size_t(birthday->day - 1)]
                .push_back({std::string(name), *birthday});
          }
          return true;
        });
    if (scanned != table_result::kOk) return;
    fresh.stamp = std::move(stamp);
    fresh.read = true;
    keptBirthdays = std::move(fresh);
  }
  const auto& monthDays = keptBirthdays.days[std::size_t(month - 1)];
  for (int d = day == 0 ? 1 : day; d <= (day == 0 ? 31 : day); ++d) {
    for (const KeptBirthday& kept : monthDays[std::size_t(d - 1)]) take(kept);
  }
}

}  // namespace

std::optional<Birthday> ParseBirthday(std::string_view text) {
  text = Trimmed(text);
  std::size_t at = 0;
  int year = 0;
  if (Skip(text, at, '-')) {
    if (!Skip(text, at, '-')) return std::nullopt;
  } else if (text.size() == 10) {
    year = Digits(text, at, 4);
    if (year <= 0 || !Skip(text, at, '-')) return std::nullopt;
  }
  const int month = Digits(text, at, 2);
  if (month < 0 || !Skip(text, at, '-')) return std::nullopt;
  const int day = Digits(text, at, 2);
  if (day < 0 || at != text.size()) return std::nullopt;
  return Valid(year, month, day);
}

std::string StoredBirthday(const Birthday& birthday) {
  char text[40];
  if (birthday.year > 0) {
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", birthday.year, birthday.month, birthday.day);
  } else {
    std::snprintf(text, sizeof text, "--%02d-%02d", birthday.month, birthday.day);
  }
  return text;
}

std::optional<Birthday> BirthdayOfVCard(std::string_view value, int yearLeftOut) {
  value = Trimmed(value);
  value = value.substr(0, value.find('T'));
  std::size_t at = 0;
  int year = 0;
  if (Skip(value, at, '-')) {
    if (!Skip(value, at, '-')) return std::nullopt;
  } else {
    year = Digits(value, at, 4);
    if (year <= 0) return std::nullopt;
    Skip(value, at, '-');
    if (year == yearLeftOut) year = 0;
  }
  const int month = Digits(value, at, 2);
  if (month < 0) return std::nullopt;
  Skip(value, at, '-');
  const int day = Digits(value, at, 2);
  if (day < 0 || at != value.size()) return std::nullopt;
  return Valid(year, month, day);
}

std::string VCardBirthday(const Birthday& birthday) {
  char text[40];
  if (birthday.year > 0) {
    std::snprintf(text, sizeof text, "%04d%02d%02d", birthday.year, birthday.month, birthday.day);
  } else {
    std::snprintf(text, sizeof text, "--%02d%02d", birthday.month, birthday.day);
  }
  return text;
}

bool IsBirthdayOn(const Birthday& birthday, int year, int month, int day) {
  if (birthday.year > 0 && year < birthday.year) return false;
  if (birthday.month == month && birthday.day == day) return true;
  return birthday.month == 2 && birthday.day == 29 && month == 2 && day == 28 && !IsLeap(year);
}

std::optional<int> AgeIn(const Birthday& birthday, int year) {
  if (birthday.year <= 0) return std::nullopt;
  return year - birthday.year;
}

std::vector<BirthdayOfDay> BirthdaysOn(TableEngine& engine, int year, int month, int day) {
  std::vector<BirthdayOfDay> birthdays;
  const auto take = [&](const KeptBirthday& kept) {
    if (IsBirthdayOn(kept.birthday, year, month, day)) {
      birthdays.push_back({kept.name, AgeIn(kept.birthday, year)});
    }
  };
  ForBirthdaysOf(engine, month, day, take);
  // February 29 is kept on the 28th in a common year, merged into that day's in Name order.
  if (month == 2 && day == 28 && !IsLeap(year)) {
    const std::size_t own = birthdays.size();
    ForBirthdaysOf(engine, 2, 29, take);
    const auto byName = [](const BirthdayOfDay& a, const BirthdayOfDay& b) {
      return a.name < b.name;
    };
    std::inplace_merge(birthdays.begin(), birthdays.begin() + std::ptrdiff_t(own), birthdays.end(),
                       byName);
  }
  return birthdays;
}

std::set<int> BirthdayDaysOf(TableEngine& engine, int year, int month) {
  std::set<int> days;
  ForBirthdaysOf(engine, month, 0, [&](const KeptBirthday& kept) {
    const Birthday& birthday = kept.birthday;
    if (birthday.year > 0 && year < birthday.year) return;
    // February 29 is kept on the 28th in a common year, as the day's list shows it.
    days.insert(std::min(birthday.day, DaysIn(month, year)));
  });
  return days;
}

std::map<std::string, Birthday, std::less<>> BirthdaysOfNames(
    TableEngine& engine, const std::set<std::string, std::less<>>& names) {
  std::map<std::string, Birthday, std::less<>> birthdays;
  if (names.empty()) return birthdays;
  for (int month = 1; month <= 12; ++month) {
    ForBirthdaysOf(engine, month, 0, [&](const KeptBirthday& kept) {
      if (names.contains(kept.name)) birthdays.emplace(kept.name, kept.birthday);
    });
  }
  return birthdays;
}

std::string BirthdayLine(const BirthdayOfDay& birthday) {
  std::string line = "Birthday: " + birthday.name;
  if (birthday.age) line += " (" + std::to_string(*birthday.age) + ")";
  return line;
}
