// A year of calendar pages: twelve pages, January to December, each with its month in a month
// print style and its month's photo.
#pragma once

#include <array>
#include <cstdint>
#include <set>
#include <string>

#include "platform/printer/printer.h"
#include "printing/page_trim.h"
#include "printing/print_style.h"

class MonthPhotos;

class YearPrintout : public TPrintout {
 public:
  static constexpr int kPages = 12;

  // style is a month style (1 to 5); photos and printer are borrowed for the print.
  YearPrintout(std::string title, std::int16_t year, PrintStyle style, MonthPhotos& photos,
               TPrinter& printer);

  // The printable area of the printer's paper; pages 1 to 12. The photos are told the place
  // they are printed into.
  void MeasurePage(int& firstPage, int& lastPage, int& firstSelected, int& lastSelected) override;
  bool IsPrintablePage(int page) override { return page >= 1 && page <= kPages; }
  // Page n is month n.
  void PrintPage(int page, DrawingContext& dc) override;
  // "Calendar 2027".
  std::string DocumentName() const override;
  std::string Creator() const override;

  // The first day of the printed weeks: 0 Sunday (the default), 1 Monday.
  void SetWeekStart(int weekStart) { weekStart_ = weekStart; }
  // ISO week numbers beside each month's weeks; none by default.
  void SetWeekNumbers(bool on) { weekNumbers_ = on; }
  // The days marked in month's cells (1 to 12); none by default.
  void SetMarkedDays(int month, std::set<int> days);
  // Prints each page in the trim of a larger sheet, with bleed and crop marks; none by default.
  void SetTrim(const PageTrim& trim) { trim_ = trim; }

 private:
  std::int16_t year_;
  PrintStyle style_;
  MonthPhotos& photos_;
  TPrinter& printer_;
  Size sheet_;
  Size pageSize_;
  PageTrim trim_;
  int weekStart_ = 0;
  bool weekNumbers_ = false;
  std::array<std::set<int>, kPages> markedDays_;
};
