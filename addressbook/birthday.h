// Birthdays as the address book keeps them: "YYYY-MM-DD", or "--MM-DD" when the year is not
// known (as vCard 4.0 writes a date without its year), and the day they fall on in a year.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/tables/table_engine.h"

struct Birthday {
  int year = 0;  // 0: not known
  int month = 0;
  int day = 0;

  friend bool operator==(const Birthday&, const Birthday&) = default;
};

// The stored text, or what a user types: "1984-04-01", "--04-01" or "04-01"; a day that no
// calendar has (April 31, February 29 of a common year) is no birthday.
std::optional<Birthday> ParseBirthday(std::string_view text);
std::string StoredBirthday(const Birthday& birthday);

// A vCard BDAY value: "1984-04-01", "19840401", "--0401", "--04-01", with a time after a "T"
// ignored. yearLeftOut is the year a writer put in place of one it did not know (Apple's
// X-APPLE-OMIT-YEAR), 0 when none.
std::optional<Birthday> BirthdayOfVCard(std::string_view value, int yearLeftOut = 0);
// "19840401", or "--0401" without the year.
std::string VCardBirthday(const Birthday& birthday);

// Whether the birthday is kept on that day of that year: on its own day, and February 29 on
// February 28 in a common year; never before the year of birth.
bool IsBirthdayOn(const Birthday& birthday, int year, int month, int day);
// The age reached on the birthday in that year, when the year of birth is known.
std::optional<int> AgeIn(const Birthday& birthday, int year);

// Whose birthday falls on a day, and the age reached.
struct BirthdayOfDay {
  std::string name;
  std::optional<int> age;  // when the year of birth is known
};

// The days 1 to 31 of the month of year on which a birthday of the book is kept, for the marks
// of the month calendar: one read of the table, none when it was never made.
std::set<int> BirthdayDaysOf(TableEngine& engine, int year, int month);

// The birthdays of those of the Names that have one: one read of the table, kept until it
// changes (as for the days above).
std::map<std::string, Birthday, std::less<>> BirthdaysOfNames(
    TableEngine& engine, const std::set<std::string, std::less<>>& names);

// The line the day's schedule shows for one: "Birthday: Ana Lopez (40)", or without the age.
std::string BirthdayLine(const BirthdayOfDay& birthday);

// The lines of the birthdays kept on that day, in Name order.
std::vector<std::string> BirthdayLinesOn(TableEngine& engine, int year, int month, int day);
// The same lines written over those of lines from index from on, in the strings there are (a
// day's list made again allocates only where a line grows); lines then ends after them.
void WriteBirthdayLinesOn(TableEngine& engine, int year, int month, int day,
                          std::vector<std::string>& lines, std::size_t from = 0);
