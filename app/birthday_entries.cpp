/*
 * Joins the address book's birthdays with the schedule: lines for a listed day and days to mark in
 * a month, each computed from the engine when asked.
 */
#include "app/birthday_entries.h"

#include "addressbook/birthday.h"
#include "schedule/month_marks.h"
#include "schedule/schedule_list_box.h"

std::vector<std::string> BirthdayLinesOf(TableEngine& engine, const CalendarDate& date) {
  return BirthdayLinesOn(engine, date.year, date.month, date.day);
}

void WriteBirthdayLinesOf(TableEngine& engine, const CalendarDate& date,
                          std::vector<std::string>& lines, std::size_t from) {
  WriteBirthdayLinesOn(engine, date.year, date.month, date.day, lines, from);
}

std::set<int> MarkedDaysOf(ScheduleModel& model, TableEngine& engine, int year, int month) {
  std::set<int> days = DaysWithEntries(model, year, month);
  // The set drops duplicates, so a day with both an entry and a birthday is marked once.
  days.merge(BirthdayDaysOf(engine, year, month));
  return days;
}

// The callback keeps only a reference to engine, which must outlive the list's use of it.
void ShowBirthdaysIn(TScheduleListBox& list, TableEngine& engine) {
  list.SetExtraLines(
      [&engine](const CalendarDate& date, std::vector<std::string>& lines) {
        WriteBirthdayLinesOf(engine, date, lines);
      });
}
