// The control bar's date: today as "March 5,1995" (no blank after the comma).
#pragma once

#include <string>

#include "schedule/calendar_date.h"

std::string FormatGadgetDate(const CalendarDate& date);
