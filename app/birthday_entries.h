// The birthdays of the address book in the day's schedule list: "Birthday: Ana Lopez (40)" after
// the day's entries, every year on the contact's day, read-only and never stored as entries.
#pragma once

#include <string>
#include <vector>

#include "platform/tables/table_engine.h"
#include "schedule/calendar_date.h"

class TScheduleListBox;

// The lines of the birthdays that fall on the day, in Name order.
std::vector<std::string> BirthdayLinesOf(TableEngine& engine, const CalendarDate& date);

// Makes the list show each day's birthdays from the book of the engine's folder.
void ShowBirthdaysIn(TScheduleListBox& list, TableEngine& engine = SharedTableEngine());
