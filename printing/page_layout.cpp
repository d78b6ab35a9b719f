#include "printing/page_layout.h"

#include "printing/print_style.h"

PageLayout LayoutCalendarPage(int style, const PageMetrics& page) {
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
      layout.month = Rect{w - w / 4 - w / 8, h - h / 4, w, h};
      break;
    case kMonthAndSchedule:
      layout.photo = Rect{10, 0, w / 2 - 10, h - 10};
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

YearLayout LayoutYear(int style, const PageMetrics& page, int tm2H) {
  const int w = page.width;
  const int h = page.height;
  const bool lowerHalf = style == kPhotoAndYear;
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
  const int cellH = (h - b) / year.rows;
  for (int row = 0; row < year.rows; ++row) {
    for (int column = 0; column < year.columns; ++column) {
      year.months[row * year.columns + column] =
          Rect{column * cellW + margin + page.tmMax / 2, row * cellH + b,
               (column + 1) * cellW - page.tmMax, (row + 1) * cellH + b - page.tmH};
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
    if (line.bottom + page.tmH > h) break;
  }
  return lines;
}
