// The birthdays of the address book in the day's schedule list: "Birthday: Ana Lopez (40)" after
// the day's entries, every year on the contact's day, read-only and never stored as entries.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "platform/tables/table_engine.h"
#include "schedule/calendar_date.h"

class ScheduleModel;
class TScheduleListBox;

// The lines of the birthdays that fall on the day, in Name order.
std::vector<std::string> BirthdayLinesOf(TableEngine& engine, const CalendarDate& date);
// The same lines written over those of lines from index from on, reusing their strings; lines
// then ends after them.
void WriteBirthdayLinesOf(TableEngine& engine, const CalendarDate& date,
                          std::vector<std::string>& lines, std::size_t from = 0);

// The days of the month to mark in a month calendar: those with entries and those with birthdays.
std::set<int> MarkedDaysOf(ScheduleModel& model, TableEngine& engine, int year, int month);

// Makes the list show each day's birthdays from the book of the engine's folder.
void ShowBirthdaysIn(TScheduleListBox& list, TableEngine& engine = SharedTableEngine());
