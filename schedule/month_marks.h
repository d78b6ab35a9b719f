// The days of a month that have entries, as the day list shows them, for the marks of the
// month calendar on screen and on paper.
#pragma once

#include <set>

class ScheduleModel;

// The days 1 to 31 of month (1 = January) of year on which the model lists an entry: the
// days' own records and the days series fall on, less the days left out of them. None when the
// store is not open or the month does not exist.
std::set<int> DaysWithEntries(ScheduleModel& model, int year, int month);
