#include "addressbook/birthday.h"

#include <cstdio>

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
  // A table that cannot be read gives no birthdays: the day's schedule shows without them.
  ScanContactMore(engine, [&](std::string_view name, const ContactMore& more) {
    if (more.birthday.empty()) return true;
    const std::optional<Birthday> birthday = ParseBirthday(more.birthday);
    if (birthday && IsBirthdayOn(*birthday, year, month, day)) {
      birthdays.push_back({std::string(name), AgeIn(*birthday, year)});
    }
    return true;
  });
  return birthdays;
}

std::set<int> BirthdayDaysOf(TableEngine& engine, int year, int month) {
  std::set<int> days;
  if (month < 1 || month > 12) return days;
  ScanContactMore(engine, [&](std::string_view, const ContactMore& more) {
    if (more.birthday.empty()) return true;
    const std::optional<Birthday> birthday = ParseBirthday(more.birthday);
    if (!birthday || birthday->month != month || (birthday->year > 0 && year < birthday->year)) {
      return true;
    }
    // February 29 is kept on the 28th in a common year, as the day's list shows it.
    days.insert(birthday->day <= DaysIn(month, year) ? birthday->day : DaysIn(month, year));
    return true;
  });
  return days;
}

std::string BirthdayLine(const BirthdayOfDay& birthday) {
  std::string line = "Birthday: " + birthday.name;
  if (birthday.age) line += " (" + std::to_string(*birthday.age) + ")";
  return line;
}
