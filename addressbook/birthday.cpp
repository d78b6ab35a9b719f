#include "addressbook/birthday.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <mutex>

#include "addressbook/address_changes.h"
#include "addressbook/contact_more_table.h"
#include "platform/tables/table_file_stamp.h"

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

// One state of the table: its files' stamp, and the changes this program made through an
// address store, which may fall within one tick of the files' clock and keep their sizes. The
// files are named from the current folder, so a book of another folder is another state.
struct TableStamp {
  TableFileStamp files;
  std::uint64_t changesHere = 0;

  friend bool operator==(const TableStamp&, const TableStamp&) = default;
};

TableStamp StampOfTable() {
  const std::uint64_t changesHere = AddressChangeCount();
  return {StampOfTableFiles(kContactMoreTableName), changesHere};
}

constexpr std::string_view kLineStart = "Birthday: ";

struct KeptBirthday {
  std::string name;
  Birthday birthday;
  std::string line;  // its line without the age, made once a read rather than once a listing
};

// The line of a birthday whose line without the age is start.
std::string LineWithAge(std::string line, std::optional<int> age) {
  if (age) {
    line += " (";
    line += std::to_string(*age);
    line += ')';
  }
  return line;
}

// The book's birthdays by day of the year, each day in Name order, read once per state of the
// table: a day's list then costs a look at the file, not a read of every contact. The lines of
// the day asked for last are kept with them, as a day is listed again after every change.
struct BirthdaysByDay {
  TableStamp stamp;
  bool read = false;
  std::uint64_t generation = 0;  // one more at every read
  std::array<std::array<std::vector<KeptBirthday>, 31>, 12> days;
  struct Lines {
    std::uint64_t generation = 0;
    int year = 0, month = 0, day = 0;
    std::vector<std::string> lines;
  } lastLines;
};

std::mutex birthdaysGuard;
BirthdaysByDay keptBirthdays;

// Reads the table again when it changed, holding birthdaysGuard: false when it cannot be read,
// which gives no birthdays and is read again next time.
bool KeptBirthdaysFresh(TableEngine& engine) {
  TableStamp stamp = StampOfTable();
  if (keptBirthdays.read && keptBirthdays.stamp == stamp) return true;
  BirthdaysByDay fresh;
  const TableResult scanned =
      ScanContactMore(engine, [&](std::string_view name, const ContactMore& more) {
        if (more.birthday.empty()) return true;
        if (const std::optional<Birthday> birthday = ParseBirthday(more.birthday)) {
          fresh.days[std::size_t(birthday->month - 1)][std::size_t(birthday->day - 1)]
              .push_back({std::string(name), *birthday, std::string(kLineStart) + std::string(name)});
        }
        return true;
      });
  if (scanned != table_result::kOk) return false;
  fresh.stamp = std::move(stamp);
  fresh.read = true;
  fresh.generation = keptBirthdays.generation + 1;
  keptBirthdays = std::move(fresh);
  return true;
}

// Calls take with the birthdays of the month (1 = January) as the table now holds them, day by
// day, in Name order within each day; none when it cannot be read.
template <typename Take>
void ForBirthdaysOf(TableEngine& engine, int month, Take&& take) {
  if (month < 1 || month > 12) return;
  const std::lock_guard lock(birthdaysGuard);
  if (!KeptBirthdaysFresh(engine)) return;
  for (const auto& day : keptBirthdays.days[std::size_t(month - 1)]) {
    for (const KeptBirthday& kept : day) take(kept);
  }
}

// The kept birthdays that fall on the day, February 29 on the 28th in a common year merged in
// Name order; the caller holds birthdaysGuard with the table fresh.
std::vector<const KeptBirthday*> KeptOn(int year, int month, int day) {
  std::vector<const KeptBirthday*> on;
  if (month < 1 || month > 12 || day < 1 || day > 31) return on;
  const auto take = [&](int m, int d) {
    for (const KeptBirthday& kept : keptBirthdays.days[std::size_t(m - 1)][std::size_t(d - 1)]) {
      if (IsBirthdayOn(kept.birthday, year, month, day)) on.push_back(&kept);
    }
  };
  take(month, day);
  if (month == 2 && day == 28 && !IsLeap(year)) {
    const std::size_t own = on.size();
    take(2, 29);
    std::inplace_merge(on.begin(), on.begin() + std::ptrdiff_t(own), on.end(),
                       [](const KeptBirthday* a, const KeptBirthday* b) { return a->name < b->name; });
  }
  return on;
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
  const std::lock_guard lock(birthdaysGuard);
  if (!KeptBirthdaysFresh(engine)) return birthdays;
  for (const KeptBirthday* kept : KeptOn(year, month, day)) {
    birthdays.push_back({kept->name, AgeIn(kept->birthday, year)});
  }
  return birthdays;
}

std::set<int> BirthdayDaysOf(TableEngine& engine, int year, int month) {
  std::set<int> days;
  ForBirthdaysOf(engine, month, [&](const KeptBirthday& kept) {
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
    ForBirthdaysOf(engine, month, [&](const KeptBirthday& kept) {
      if (names.contains(kept.name)) birthdays.emplace(kept.name, kept.birthday);
    });
  }
  return birthdays;
}

std::vector<std::string> BirthdayLinesOn(TableEngine& engine, int year, int month, int day) {
  const std::lock_guard lock(birthdaysGuard);
  if (!KeptBirthdaysFresh(engine)) return {};
  BirthdaysByDay::Lines& last = keptBirthdays.lastLines;
  if (last.generation != keptBirthdays.generation || last.year != year || last.month != month ||
      last.day != day) {
    std::vector<std::string> lines;
    for (const KeptBirthday* kept : KeptOn(year, month, day)) {
      lines.push_back(LineWithAge(kept->line, AgeIn(kept->birthday, year)));
    }
    last = {keptBirthdays.generation, year, month, day, std::move(lines)};
  }
  return last.lines;
}

std::string BirthdayLine(const BirthdayOfDay& birthday) {
  return LineWithAge(std::string(kLineStart) + birthday.name, birthday.age);
}
