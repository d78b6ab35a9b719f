#include "printing/month_drawing.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/drawing/drawing_context.h"

namespace {

FontSpec TitleFont(int tmH, bool small) {
  return {kMonthTitleFace, small ? tmH - 8 : tmH + 4, kFwBold, true};
}

FontSpec CellFont(int tmH, bool small) {
  return {kMonthCellFace, small ? tmH - 4 : tmH + 2, kFwBold, true};
}

std::string TitleText(const MonthCalendar& calendar, bool small) {
  std::string title(MonthName(calendar.month));
  if (!small) title += " " + std::to_string(calendar.year);
  return title;
}

// The day number as exactly two characters, left-aligned ("%-2d").
std::string DayText(int day) {
  char text[12];
  std::snprintf(text, sizeof text, "%-2d", day);
  return text;
}

constexpr unsigned kTitleFormat = dt::kCenter | dt::kSingleLine | dt::kNoPrefix;
constexpr unsigned kCellFormat = dt::kLeft | dt::kTop | dt::kSingleLine | dt::kNoPrefix;

}  // namespace

void DrawMonth(DrawingContext& dc, const MonthCalendar& calendar, const Rect& rect, int highlight,
               bool small) {
  const int tmH = dc.GetTextMetrics().height;
  const FontSpec oldFont = dc.SelectFont(TitleFont(tmH, small));
  const Pen oldPen = dc.SelectPen({PenStyle::Solid, kMonthPenWidth, kMonthPenColor});

  dc.FillRect(rect, kWhite);

  const int start = calendar.FirstWeekday();
  const int rows = calendar.Rows();

  const std::string title = TitleText(calendar, small);
  Rect titleRect = rect;
  titleRect.top += 2;
  dc.DrawText(title, titleRect, kTitleFormat);

  Rect grid = rect;
  grid.top = rect.top + dc.GetTextExtent(title).cy + 2;
  const int cellW = (grid.right - grid.left) / 7;

  dc.SelectFont(CellFont(tmH, small));
  int maxBottom = grid.top;
  for (int i = 0; i < 7; ++i) {
    const std::string name = small ? std::string(1, WeekdayName(i)[0]) : WeekdayName(i);
    Rect heading{grid.left + i * cellW, grid.top, grid.left + i * cellW + cellW, grid.bottom};
    dc.DrawText(name, heading, kTitleFormat);
    dc.DrawText(name, heading, kTitleFormat | dt::kCalcRect);
    maxBottom = std::max(maxBottom, heading.bottom);
  }

  grid.top = maxBottom + 2;
  const int rowH = (rect.bottom - grid.top) / rows;
  grid.right = grid.left + 7 * cellW + 1;
  grid.bottom = grid.top + rows * rowH + 1;
  dc.Rectangle(grid);

  const bool changeover = calendar.IsChangeoverSeptember();
  const int last = changeover ? 30 : calendar.Length();
  int day = 1;
  for (int row = 0; row < rows && day <= last; ++row) {
    for (int column = row == 0 ? start : 0; column < 7 && day <= last; ++column) {
      Rect cell{grid.left + column * cellW, grid.top + row * rowH, 0, 0};
      cell.right = cell.left + cellW + 1;  // neighbours share their border lines
      cell.bottom = cell.top + rowH + 1;
      if (day == highlight) {
        dc.FillRect(cell, kMonthHighlight);
      } else {
        dc.Rectangle(cell);
      }
      cell.left += 2;
      cell.top += 1;
      dc.DrawText(DayText(day), cell, kCellFormat);
      ++day;
      if (changeover && day == 3) day = 14;
    }
  }

  // Box the title and the weekday heading together with the grid's top edge.
  dc.MoveTo(grid.left, rect.top);
  dc.LineTo(grid.right - 1, rect.top);
  dc.LineTo(grid.right - 1, grid.top);
  dc.MoveTo(grid.left, rect.top);
  dc.LineTo(grid.left, grid.top);

  dc.SelectPen(oldPen);
  dc.SelectFont(oldFont);
}
