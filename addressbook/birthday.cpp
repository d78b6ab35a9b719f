#include "addressbook/birthday.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <iterator>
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

// Called with birthdaysGuard held.
TableStamp StampOfTable() {
  static TableFileStampReader files(kContactMoreTableName);
  const std::uint64_t changesHere = AddressChangeCount();
  return {files.Read(), changesHere};
}

constexpr std::string_view kLineStart = "Birthday: ";

// Writes the line of a birthday over line, keeping its storage: the line without the age, then
// the age when known.
void WriteLineWithAge(std::string& line, std::string_view withoutAge, std::optional<int> age) {
  line.assign(withoutAge);
  if (!age) return;
  char digits[16];
  const auto written = std::to_chars(std::begin(digits), std::end(digits), *age);
  line += " (";
  line.append(digits, written.ptr);
  line += ')';
}

// A birthday with its line, made once a read rather than once a listing, and with the age of the
// year last asked for (held by birthdaysGuard); the Name is the end of the line without the age.
struct KeptBirthday {
  std::string line;
  Birthday birthday;
  mutable std::string lineWithAge;
  mutable int ageYear = 0;

  std::string_view Name() const { return std::string_view(line).substr(kLineStart.size()); }
  const std::string& LineIn(int year) const {
    if (birthday.year <= 0) return line;
    if (ageYear != year) {
      WriteLineWithAge(lineWithAge, line, AgeIn(birthday, year));
      ageYear = year;
    }
    return lineWithAge;
  }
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
              .push_back({std::string(kLineStart).append(name), *birthday});
        }
        return true;
      });
  if (scanned != table_result::kOk) return false;
  fresh.stamp = std::move(stamp);
  fresh.read = true;
  keptBirthdays = std::move(fresh);
  return true;
}

// Calls take with the birthdays of the months first to last (1 = January) as the table now
// holds them, day by day, in Name order within each day: one look at the table; none when it
// cannot be read.
template <typename Take>
void ForBirthdaysOf(TableEngine& engine, int first, int last, Take&& take) {
  first = std::max(first, 1);
  last = std::min(last, 12);
  if (first > last) return;
  const std::lock_guard lock(birthdaysGuard);
  if (!KeptBirthdaysFresh(engine)) return;
  for (int month = first; month <= last; ++month) {
    for (const auto& day : keptBirthdays.days[std::size_t(month - 1)]) {
      for (const KeptBirthday& kept : day) take(kept);
    }
  }
}

// Calls take with each kept birthday that falls on the day, February 29 on the 28th in a common
// year merged in Name order; the caller holds birthdaysGuard with the table fresh.
template <typename Take>
void ForKeptOn(int year, int month, int day, Take&& take) {
  if (month < 1 || month > 12 || day < 1 || day > 31) return;
  static const std::vector<KeptBirthday> kNone;
  const std::vector<KeptBirthday>& own =
      keptBirthdays.days[std::size_t(month - 1)][std::size_t(day - 1)];
  const std::vector<KeptBirthday>& leap =
      month == 2 && day == 28 && !IsLeap(year) ? keptBirthdays.days[1][28] : kNone;
  // Lines share their start, so they sort as the Names do.
  auto a = own.begin();
  auto b = leap.begin();
  while (a != own.end() || b != leap.end()) {
    const bool fromLeap = a == own.end() || (b != leap.end() && b->line < a->line);
    const KeptBirthday& kept = fromLeap ? *b++ : *a++;
    if (IsBirthdayOn(kept.birthday, year, month, day)) take(kept);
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

std::set<int> BirthdayDaysOf(TableEngine& engine, int year, int month) {
  std::set<int> days;
  ForBirthdaysOf(engine, month, month, [&](const KeptBirthday& kept) {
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
  ForBirthdaysOf(engine, 1, 12, [&](const KeptBirthday& kept) {
    if (names.contains(kept.Name())) birthdays.emplace(kept.Name(), kept.birthday);
  });
  return birthdays;
}

void WriteBirthdayLinesOn(TableEngine& engine, int year, int month, int day,
                          std::vector<std::string>& lines, std::size_t from) {
  std::size_t end = std::min(from, lines.size());
  {
    const std::lock_guard lock(birthdaysGuard);
    if (KeptBirthdaysFresh(engine)) {
      ForKeptOn(year, month, day, [&](const KeptBirthday& kept) {
        if (end == lines.size()) lines.emplace_back();
        lines[end++] = kept.LineIn(year);
      });
    }
  }
  lines.resize(end);
}

std::vector<std::string> BirthdayLinesOn(TableEngine& engine, int year, int month, int day) {
  std::vector<std::string> lines;
  WriteBirthdayLinesOn(engine, year, month, day, lines);
  return lines;
}

std::string BirthdayLine(const BirthdayOfDay& birthday) {
  std::string line;
  WriteLineWithAge(line, std::string(kLineStart) + birthday.name, birthday.age);
  return line;
}
