/*
 * Builds the title and creator name of a printed calendar; a single year-style page and the
 * twelve-page year share one title form.
 */
#include "printing/print_document.h"

std::string CalendarDocumentName(PrintStyle style, const CalendarDate& date) {
  if (IsYearStyle(style)) return YearDocumentName(date.year);
  return "Calendar " + std::string(MonthName(date.month)) + " " + std::to_string(date.year);
}

std::string YearDocumentName(std::int16_t year) { return "Calendar " + std::to_string(year); }

std::string PrintCreator() { return "Corvi Solvenna " SOLVENNA_VERSION; }
