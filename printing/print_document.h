// How a printed calendar names itself: the document title a PDF file and a print queue show,
// and the program named as the file's creator.
#pragma once

#include <cstdint>
#include <string>

#include "printing/print_style.h"
#include "schedule/calendar_date.h"

// "Calendar December 2026" for a page of one month, "Calendar 2026" for a year style's page.
std::string CalendarDocumentName(PrintStyle style, const CalendarDate& date);
// "Calendar 2027" for the twelve pages of a year.
std::string YearDocumentName(std::int16_t year);
// "Corvi Solvenna" with the program's version.
std::string PrintCreator();
