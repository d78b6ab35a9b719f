/*
 * Computes page rectangles by integer arithmetic alone, drawing nothing. The print style picks
 * which blocks a page has and where the photo and the large month lie; the year and the schedule
 * only get flags there, their rectangles coming from the other two functions. Those split the page
 * at the same halves, so a change to one split must be carried into the others.
 */
#include "printing/page_layout.h"

#include <algorithm>

PageLayout LayoutCalendarPage(PrintStyle style, const PageMetrics& page, bool dayPage) {
  using enum PrintStyle;
  const int w = page.width;
  const int h = page.height;
  PageLayout layout;
  switch (style) {
    case kMonthBelow:
    case kMonthBelowAlias:
      layout.photo = Rect{0, 10, w, h / 2};
      layout.month = Rect{0, h / 2 + 10, w, h};
      break;
    case kMonthInCorner:
      layout.photo = Rect{0, 0, w, h};
      // Three eighths of the width and a quarter of the height: on a page of 800 by 600 it starts
      // at 500, 450.
      layout.month = Rect{w - w / 4 - w / 8, h - h / 4, w, h};
      break;
    case kMonthAndSchedule:
      layout.photo = Rect{10, 0, w / 2 - 10, h - 10};
      if (!dayPage) {
        layout.month = Rect{w / 2 + 10, 0, w, h - 10};
        break;
      }
      layout.month = Rect{w / 2 + 10, 0, w, h / 2 - 10};
      layout.highlightDay = true;
      layout.schedule = true;
      break;
    case kPhotoOnly:
      layout.photo = Rect{0, 0, w, h};
      break;
    case kPhotoAndYear:
      layout.photo = Rect{0, 10, w, h / 2};
      layout.year = true;
      break;
    case kYearOnly:
      layout.year = true;
      break;
    default:
      break;
  }
  return layout;
}

YearLayout LayoutYear(PrintStyle style, const PageMetrics& page, int tm2H) {
  const int w = page.width;
  const int h = page.height;
  const bool lowerHalf = style == PrintStyle::kPhotoAndYear;
  const int top = lowerHalf ? h / 2 : 0;
  const int blockHeight = lowerHalf ? h / 2 : h;

  YearLayout year;
  const bool tall = blockHeight > w;
  year.columns = tall ? 3 : 4;
  year.rows = tall ? 4 : 3;
  year.title = Rect{0, top + tm2H, w, top + 2 * tm2H};
  year.gridTop = year.title.bottom + tm2H;

  const int b = year.gridTop;
  const int cellW = w / year.columns;
  const int margin = w - cellW * year.columns;
  // b already includes the upper half when a photo takes it, so h - b is the height left in either
  // case.
  const int cellH = (h - b) / year.rows;
  const int gapX = std::min(page.tmMax * 3 / 2, cellW / 12);
  const int gapY = std::min(page.tmH, cellH / 12);
  // A month's grid is 7 day columns and one pixel wide; a width of that form is filled whole.
  const int monthW = std::max(1, (cellW - gapX - 1) / 7 * 7 + 1);
  // For w 1003 in 4 columns with gapX 20: cellW is 250, margin 3 and monthW 225, so inset is 1 +
  // 12 = 13.
  const int inset = margin / 2 + (cellW - monthW) / 2;
  for (int row = 0; row < year.rows; ++row) {
    for (int column = 0; column < year.columns; ++column) {
      const int left = column * cellW + inset;
      const int monthTop = row * cellH + b;
      year.months[row * year.columns + column] =
          Rect{left, monthTop, left + monthW, monthTop + cellH - gapY};
    }
  }
  return year;
}

std::vector<Rect> ScheduleLineRects(const PageMetrics& page, int entryCount) {
  std::vector<Rect> lines;
  if (entryCount <= 0) return lines;
  const int w = page.width;
  const int h = page.height;
  Rect line{w / 2 + 10, h / 2 + 10, w, h / 2 + 10 + page.tmH};
  lines.push_back(line);
  for (int i = 0; i < entryCount; ++i) {
    line.top += page.tmH;
    line.bottom += page.tmH;
    lines.push_back(line);
    // Tested after adding, so the first entry gets a line whatever the page height. With h 1000
    // and tmH 40 the eleventh entry ends at 990 and is the last.
    if (line.bottom + page.tmH > h) break;
  }
  return lines;
}
