#include "printing/month_drawing.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/drawing/drawing_context.h"
#include "printing/print_units.h"

namespace {

// A font height asked for is never 0, which would mean the device's default size.
int AtLeastOne(int height) { return std::max(1, height); }

int TitleHeight(int tmH, bool small) { return AtLeastOne(small ? tmH - 8 : tmH + 4); }
int CellHeight(int tmH, bool small) { return AtLeastOne(small ? tmH - 4 : tmH + 2); }

FontSpec TitleFont(int height) { return {kMonthTitleFace, height, kFwBold, true}; }
FontSpec CellFont(int height) { return {kMonthCellFace, height, kFwBold, true}; }

std::string TitleText(const MonthCalendar& calendar, bool small) {
  std::string title(MonthName(calendar.month));
  if (!small) title += " " + std::to_string(calendar.year);
  return title;
}

std::string HeadingText(int weekday, bool small) {
  return small ? std::string(1, WeekdayName(weekday)[0]) : WeekdayName(weekday);
}

// The day number as exactly two characters, left-aligned ("%-2d").
std::string DayText(int day) {
  char text[12];
  std::snprintf(text, sizeof text, "%-2d", day);
  return text;
}

// The days in the order their cells are drawn: 1, 2, 14, ... 30 in September 1752.
std::vector<int> DaysOf(const MonthCalendar& calendar) {
  const bool changeover = calendar.IsChangeoverSeptember();
  const int last = changeover ? 30 : calendar.Length();
  std::vector<int> days;
  for (int day = 1; day <= last; day = (changeover && day == 2) ? 14 : day + 1) {
    days.push_back(day);
  }
  return days;
}

constexpr unsigned kTitleFormat = dt::kCenter | dt::kSingleLine | dt::kNoPrefix;
constexpr unsigned kWeekFormat = dt::kRight | dt::kTop | dt::kSingleLine | dt::kNoPrefix;

// The week numbers take a column half as wide as a day's at the left of the grid, each number
// beside its week's first line.
int WeekColumnWidth(const Rect& rect, bool weekNumbers) {
  return weekNumbers ? rect.Width() / 15 : 0;
}
int GridWidth(const Rect& rect, bool weekNumbers) {
  return rect.Width() - WeekColumnWidth(rect, weekNumbers);
}
constexpr unsigned kCellFormat = dt::kLeft | dt::kTop | dt::kSingleLine | dt::kNoPrefix;

// The month's small lengths, designed in pixels at 300 dpi, on the device.
struct MonthLengths {
  int pen = 2;      // the grid's line width
  int gap = 2;      // below the title's top and the weekday heading
  int dayLeft = 2;  // a day number's distance from its cell's left and top lines
  int dayTop = 1;
  int penInside = 1;  // how far a line reaches into the cells it borders
};

MonthLengths LengthsFor(Size dpi) {
  MonthLengths m;
  m.pen = DeviceLength(kMonthPenWidth, dpi.cy);
  m.gap = DeviceLength(2, dpi.cy);
  // A line is centred on its pixels: it covers pen - pen / 2 pixels on the cell's side.
  m.penInside = m.pen - m.pen / 2;
  m.dayLeft = std::max(DeviceLength(2, dpi.cx), m.penInside);
  m.dayTop = std::max(DeviceLength(1, dpi.cy), m.penInside);
  return m;
}

// Widest and tallest extent of texts in the current font.
Size LargestExtent(DrawingContext& dc, const std::vector<std::string>& texts) {
  Size largest;
  for (const auto& text : texts) {
    const Size extent = dc.GetTextExtent(text);
    largest.cx = std::max(largest.cx, extent.cx);
    largest.cy = std::max(largest.cy, extent.cy);
  }
  return largest;
}

// Measures a month drawn with given font heights and tells whether every text stays clear of
// the lines around it: the title within the frame, each weekday within its column, each day
// number within its cell.
class MonthFit {
 public:
  MonthFit(DrawingContext& dc, const MonthCalendar& calendar, const Rect& rect, bool small,
           const MonthLengths& lengths, bool weekNumbers)
      : dc_(dc), rect_(rect), lengths_(lengths), rows_(calendar.Rows()) {
    title_ = TitleText(calendar, small);
    for (int i = 0; i < 7; ++i) headings_.push_back(HeadingText(calendar.WeekdayOfColumn(i), small));
    for (int day : DaysOf(calendar)) days_.push_back(DayText(day));
    weekW_ = WeekColumnWidth(rect, weekNumbers);
    cellW_ = GridWidth(rect, weekNumbers) / 7;
  }

  bool TitleFits(int height) {
    dc_.SelectFont(TitleFont(height));
    const int overhang = dc_.GetTextMetrics().overhang;
    return dc_.GetTextExtent(title_).cx + overhang <= 7 * cellW_ - 2 * lengths_.penInside;
  }

  // The title's height is the one for the given cell font (see Fonts).
  bool Fits(const MonthFonts& fonts) {
    dc_.SelectFont(TitleFont(fonts.title));
    const int titleH = dc_.GetTextExtent(title_).cy;
    dc_.SelectFont(CellFont(fonts.cell));
    const int overhang = dc_.GetTextMetrics().overhang;
    const Size heading = LargestExtent(dc_, headings_);
    const Size day = LargestExtent(dc_, days_);
    const int gridTop = rect_.top + titleH + 2 * lengths_.gap + heading.cy;
    const int rowH = (rect_.bottom - gridTop) / rows_;
    const int roomW = cellW_ - lengths_.pen / 2 - lengths_.dayLeft - overhang;
    const int roomH = rowH - lengths_.pen / 2 - lengths_.dayTop;
    const bool weekFits = weekW_ == 0 || dc_.GetTextExtent("53").cx + overhang <= weekW_ - lengths_.penInside;
    return heading.cx + overhang <= cellW_ - 2 * lengths_.penInside && day.cx <= roomW &&
           day.cy <= roomH && weekFits;
  }

 private:
  DrawingContext& dc_;
  Rect rect_;
  MonthLengths lengths_;
  int rows_;
  int cellW_;
  int weekW_ = 0;
  std::string title_;
  std::vector<std::string> headings_;
  std::vector<std::string> days_;
};

// Largest height in [1, high] for which fits holds, assuming it holds for all smaller heights;
// 1 when none does.
template <typename Fits>
int LargestFitting(int high, Fits fits) {
  if (fits(high)) return high;
  int low = 1;  // taken as fitting: nothing smaller can be drawn
  while (high - low > 1) {
    const int middle = low + (high - low) / 2;
    if (fits(middle)) {
      low = middle;
    } else {
      high = middle;
    }
  }
  return low;
}

// The fonts' heights as designed where everything fits, else shrunk until it does: the title
// to the frame's width, and the cell font, with the title in proportion, to the columns and
// rows of the grid.
MonthFonts FitFonts(DrawingContext& dc, const MonthCalendar& calendar, const Rect& rect, int tmH,
                    bool small, const MonthLengths& lengths, bool weekNumbers) {
  const int titleSpec = TitleHeight(tmH, small);
  const int cellSpec = CellHeight(tmH, small);
  // Measuring selects fonts; the one in use is put back afterwards.
  const FontSpec current = dc.SelectFont(TitleFont(titleSpec));
  MonthFit fit(dc, calendar, rect, small, lengths, weekNumbers);
  const int titleWide = LargestFitting(titleSpec, [&](int h) { return fit.TitleFits(h); });
  auto fontsFor = [&](int cell) {
    const int proportional = AtLeastOne(int(static_cast<long long>(titleSpec) * cell / cellSpec));
    return MonthFonts{std::min(titleWide, proportional), cell};
  };
  const int cell = LargestFitting(cellSpec, [&](int h) { return fit.Fits(fontsFor(h)); });
  dc.SelectFont(current);
  return fontsFor(cell);
}

}  // namespace

int MonthPenWidth(Size dpi) { return LengthsFor(dpi).pen; }

Rect MonthWithinPage(const Rect& rect, Size pageSize, Size dpi) {
  // A line covers pen / 2 pixels before its edge pixel and the rest from it on; the grid's
  // right and bottom lines lie one pixel past the rectangle when its width or height is a
  // multiple of the columns or rows.
  const int pen = MonthPenWidth(dpi);
  const int before = pen / 2;
  const int after = pen - before;
  return {std::max(rect.left, before), std::max(rect.top, before),
          std::min(rect.right, pageSize.cx - after), std::min(rect.bottom, pageSize.cy - after)};
}

MonthFonts FitMonthFonts(DrawingContext& dc, const MonthCalendar& calendar, const Rect& rect,
                         bool small, bool weekNumbers) {
  const int tmH = dc.GetTextMetrics().height;
  return FitFonts(dc, calendar, rect, tmH, small, LengthsFor(dc.DevicePixelsPerInch()), weekNumbers);
}

void DrawMonth(DrawingContext& dc, const MonthCalendar& calendar, const Rect& rect, int highlight,
               bool small, const MonthOptions& options) {
  const int tmH = dc.GetTextMetrics().height;
  const MonthLengths lengths = LengthsFor(dc.DevicePixelsPerInch());
  const MonthFonts fonts =
      options.fonts ? *options.fonts
                    : FitFonts(dc, calendar, rect, tmH, small, lengths, options.weekNumbers);
  const FontSpec oldFont = dc.SelectFont(TitleFont(fonts.title));
  const Pen oldPen = dc.SelectPen({PenStyle::Solid, lengths.pen, kMonthPenColor});

  dc.FillRect(rect, kWhite);

  const int start = calendar.StartColumn();
  const int rows = calendar.Rows();

  const std::string title = TitleText(calendar, small);
  Rect titleRect = rect;
  titleRect.top += lengths.gap;
  dc.DrawText(title, titleRect, kTitleFormat);

  const int weekW = WeekColumnWidth(rect, options.weekNumbers);
  Rect grid = rect;
  grid.left = rect.left + weekW;
  grid.top = rect.top + dc.GetTextExtent(title).cy + lengths.gap;
  const int cellW = (grid.right - grid.left) / 7;

  dc.SelectFont(CellFont(fonts.cell));
  int maxBottom = grid.top;
  for (int i = 0; i < 7; ++i) {
    const std::string name = HeadingText(calendar.WeekdayOfColumn(i), small);
    Rect heading{grid.left + i * cellW, grid.top, grid.left + i * cellW + cellW, grid.bottom};
    dc.DrawText(name, heading, kTitleFormat);
    dc.DrawText(name, heading, kTitleFormat | dt::kCalcRect);
    maxBottom = std::max(maxBottom, heading.bottom);
  }

  grid.top = maxBottom + lengths.gap;
  const int rowH = (rect.bottom - grid.top) / rows;
  grid.right = grid.left + 7 * cellW + 1;
  grid.bottom = grid.top + rows * rowH + 1;
  dc.Rectangle(grid);

  // A line covers pen / 2 pixels before its edge pixel and the rest from it on.
  const int half = lengths.pen / 2;
  const std::vector<int> days = DaysOf(calendar);
  std::size_t next = 0;
  for (int row = 0; row < rows && next < days.size(); ++row) {
    if (weekW > 0) {
      Rect week{rect.left, grid.top + row * rowH + lengths.dayTop, grid.left - lengths.penInside,
                grid.top + (row + 1) * rowH};
      const int column = row == 0 ? start : 0;
      dc.DrawText(std::to_string(IsoWeekOfMonthRow(calendar, days[next], column)), week,
                  kWeekFormat);
    }
    for (int column = row == 0 ? start : 0; column < 7 && next < days.size(); ++column) {
      const int day = days[next++];
      Rect cell{grid.left + column * cellW, grid.top + row * rowH, 0, 0};
      cell.right = cell.left + cellW + 1;  // neighbours share their border lines
      cell.bottom = cell.top + rowH + 1;
      dc.Rectangle(cell);
      const Rect inside{cell.left - half + lengths.pen, cell.top - half + lengths.pen,
                        cell.right - 1 - half, cell.bottom - 1 - half};
      const bool grey = day == highlight;
      if (grey) dc.FillRect(inside, kMonthHighlight);
      if (options.markedDays.count(day) != 0) {
        const int mark = std::max(1, std::min(inside.Width(), inside.Height()) / 5);
        dc.FillRect({inside.right - mark, inside.top, inside.right, inside.top + mark},
                    kMonthPenColor);
      }
      cell.left += lengths.dayLeft;
      cell.top += lengths.dayTop;
      // On the grey the number is drawn without its background box.
      const BkMode oldMode = grey ? dc.SetBkMode(BkMode::Transparent) : BkMode::Opaque;
      dc.DrawText(DayText(day), cell, kCellFormat);
      if (grey) dc.SetBkMode(oldMode);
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
