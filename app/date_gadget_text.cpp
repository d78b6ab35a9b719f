/*
 * Joins the month's name, the day without padding and the year.
 */
#include "app/date_gadget_text.h"

std::string FormatGadgetDate(const CalendarDate& date) {
  return std::string(MonthName(date.month)) + " " + std::to_string(date.day) + "," +
         std::to_string(date.year);
}
