// Where everything goes on the printed calendar page: a pure function of the page size in
// device pixels, the print style and the printer font's measures.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "platform/drawing/geometry.h"
#include "printing/print_style.h"

struct PageMetrics {
  int width = 0;   // W, device pixels
  int height = 0;  // H
  int tmH = 0;     // text height of the printer's default font
  int tmMax = 0;   // widest character of that font
};

struct PageLayout {
  std::optional<Rect> photo;
  std::optional<Rect> month;  // the large month calendar
  bool highlightDay = false;  // the month calendar shows the printed day grey
  bool schedule = false;      // the day's schedule block is printed
  bool year = false;          // the year block is printed
};

// The page of style. A day's page (dayPage) carries that day; a month's page of a printed year
// has no day, so in style 4 its month takes the right half that the day's schedule would share.
PageLayout LayoutCalendarPage(PrintStyle style, const PageMetrics& page, bool dayPage = true);

// The twelve small months of the year styles under the year's title. tm2H is the text height
// of the year title's font. The months are centred on the page, each in the middle of its
// share of it: the gaps between them are those of the printer font's measures where the page
// is large, and a twelfth of a month's share at most where it is small.
struct YearLayout {
  int columns = 0;
  int rows = 0;
  Rect title;   // where the year number is drawn
  int gridTop = 0;  // B: the title's rectangle grown by one more title height
  std::array<Rect, 12> months{};  // January to December
};

YearLayout LayoutYear(PrintStyle style, const PageMetrics& page, int tm2H);

// Rectangles of the schedule block for entryCount entries: the heading first, then one per
// entry line that is printed. Lines stop once the next one would end below the page. An empty
// day has no block.
std::vector<Rect> ScheduleLineRects(const PageMetrics& page, int entryCount);
