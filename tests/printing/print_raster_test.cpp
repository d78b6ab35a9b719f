// Printed calendar pages as pixels, for every page style with a calendar on Letter, A4 and A6,
// portrait and landscape, at 150, 300 and 1200 dpi: the grid's lines are as wide on paper at
// every resolution, the cell borders beside the day numbers are unbroken, and every day number
// shows whole inside its cell. Pages are drawn by the printout's own routine straight into
// images at the printer's resolution, a part of the page at a time, so that 1200 dpi pages stay
// affordable; a printed PDF file rasterised at its resolution shows the same grid.
#include <gtest/gtest.h>

#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>

#include <cmath>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "platform/drawing/painter_context.h"
#include "platform/printer/printer.h"
#include "printing/calendar_printout.h"
#include "printing/day_schedule.h"
#include "tests/printing/geometry_printing.h"
#include "tests/platform/printer/printer_pdf.h"
#include "tests/printing/recording_tee.h"
#include "tests/printing/test_photo.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr unsigned kDayFormat = dt::kLeft | dt::kTop | dt::kSingleLine | dt::kNoPrefix;
// Largest part of a page drawn at once, in pixels.
constexpr long long kMaxTilePixels = 16'000'000;

struct Paper {
  const char* name;
  QPageSize::PageSizeId id;
};
constexpr Paper kPapers[] = {{"Letter", QPageSize::Letter}, {"A4", QPageSize::A4},
                             {"A6", QPageSize::A6}};

// Two short entries and one as long as a title may be, too wide for any page.
class ThreeEntries : public DaySchedule {
 public:
  int EntryCount() const override { return 3; }
  PrintedEntry Entry(int index) const override {
    switch (index) {
      case 0: return {"09:05AM", "Breakfast"};
      case 1: return {"14:30PM", "Dentist & check-up at the clinic on the corner of Main Street"};
      default: return {"18:00PM", "Shopping: bread, milk, eggs, apples, cheese, coffee and tea"};
    }
  }
};

Rect RectOf(const DrawCall& c) {
  return {int(c.args[0]), int(c.args[1]), int(c.args[2]), int(c.args[3])};
}

Rect Grown(const Rect& r, int by) { return {r.left - by, r.top - by, r.right + by, r.bottom + by}; }

Rect Intersection(const Rect& a, const Rect& b) {
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
          std::min(a.bottom, b.bottom)};
}

bool Contains(const Rect& outer, const Rect& inner) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

struct DayCell {
  Rect cell;
  Rect text;
  std::string day;
  FontSpec font;
  bool grey = false;
};

struct MonthDrawn {
  Rect grid;
  int pen = 0;
  std::vector<DayCell> days;
};

// The month grids of a page as its calls drew them: each starts with the blue pen and its grid
// rectangle, then a cell (outlined, and the highlighted one filled grey) and its day number per
// day.
std::vector<MonthDrawn> MonthsOf(const std::vector<DrawCall>& calls) {
  std::vector<MonthDrawn> months;
  FontSpec font;
  bool inMonth = false;
  DayCell cell;
  for (const auto& c : calls) {
    if (c.op == "SelectFont") {
      font = {c.text, int(c.args[0]), int(c.args[1]), c.args[2] != 0};
    } else if (c.op == "SelectPen") {
      inMonth = c.args[2] == kBlue;
      if (inMonth) months.push_back({{}, int(c.args[1]), {}});
    } else if (inMonth && c.op == "Rectangle") {
      if (months.back().grid.IsEmpty()) {
        months.back().grid = RectOf(c);
      } else {
        cell = {RectOf(c), {}, {}, {}, false};
      }
    } else if (inMonth && c.op == "FillRect" && c.args[4] == kGrey) {
      cell.grey = true;  // filled inside the lines just drawn
    } else if (inMonth && c.op == "DrawText" && c.args[4] == kDayFormat) {
      cell.text = RectOf(c);
      cell.day = c.text;
      cell.font = font;
      months.back().days.push_back(cell);
    }
  }
  return months;
}

QImage PageImage(int width, int height, int dpi) {
  QImage image(width, height, QImage::Format_RGB32);
  const int dotsPerMeter = int(std::lround(dpi / 0.0254));
  image.setDotsPerMeterX(dotsPerMeter);
  image.setDotsPerMeterY(dotsPerMeter);
  image.fill(Qt::white);
  return image;
}

bool IsBlue(QRgb p) { return qBlue(p) > 200 && qRed(p) < 90 && qGreen(p) < 90; }
bool IsInk(QRgb p) { return qRed(p) < 128 && qGreen(p) < 128 && qBlue(p) < 128; }

// A part of the page in page pixels, drawn by the printout.
struct Tile {
  Rect area;
  QImage image;
  QRgb At(int x, int y) const { return image.pixel(x - area.left, y - area.top); }
  bool Holds(const Rect& r) const { return Contains(area, r); }
  int InkIn(const Rect& r) const {
    int ink = 0;
    const Rect part = Intersection(r, area);
    for (int y = part.top; y < part.bottom; ++y) {
      const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y - area.top));
      for (int x = part.left; x < part.right; ++x) ink += IsInk(line[x - area.left]) ? 1 : 0;
    }
    return ink;
  }
};

class PrintedPage {
 public:
  PrintedPage(int style, QPageSize::PageSizeId paper, bool landscape, int dpi)
      : dpi_(dpi),
        photo_(64, 48, Rgb(255, 0, 0), Rgb(0, 160, 0)),
        printout_("/photos/lake.bmp", CalendarDate{1996, 15, 3}, PrintStyleOf(style), &photo_, printer_,
                  &schedule_) {
    printer_.PrintToFile("unused.pdf");
    QPrinter& device = printer_.Device();
    device.setResolution(dpi);
    device.setPageSize(QPageSize(paper));
    device.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    int first = 0, last = 0, firstSelected = 0, lastSelected = 0;
    printout_.MeasurePage(first, last, firstSelected, lastSelected);
    page_ = {0, 0, printout_.PageWidth(), printout_.PageHeight()};
  }

  const Rect& Page() const { return page_; }

  // The page's calls, drawn with real fonts onto a surface that shows nothing.
  std::vector<DrawCall> Record() {
    QImage nothing = PageImage(1, 1, dpi_);
    QPainter painter(&nothing);
    PainterContext dc(painter, {page_.right, page_.bottom});
    RecordingTee tee(dc);
    printout_.DrawCalendarPage(tee);
    return tee.Calls();
  }

  // The whole sheet around the page, border pixels beyond each side of the printable area, as
  // the page draws it when nothing clips it.
  Tile DrawUnclipped(int border) {
    const Rect area{-border, -border, page_.right + border, page_.bottom + border};
    Tile tile{area, PageImage(area.Width(), area.Height(), dpi_)};
    QPainter painter(&tile.image);
    painter.translate(border, border);
    PainterContext dc(painter, {page_.right, page_.bottom});
    printout_.DrawCalendarPage(dc);
    return tile;
  }

  Tile Draw(const Rect& area) {
    Tile tile{area, PageImage(area.Width(), area.Height(), dpi_)};
    QPainter painter(&tile.image);
    painter.translate(-area.left, -area.top);
    // The device shows nothing beyond its printable area.
    painter.setClipRect(QRect(0, 0, page_.right, page_.bottom));
    PainterContext dc(painter, {page_.right, page_.bottom});
    printout_.DrawCalendarPage(dc);
    return tile;
  }

  // Prints the page to a PDF file as the program does; the top left of the printable area on
  // the sheet, in device pixels.
  QPoint PrintToPdf(const std::string& path) {
    printer_.PrintToFile(path);
    printer_.ShowProgress(false);
    EXPECT_EQ(printer_.Print(nullptr, printout_, false), kPrintDone);
    return printer_.Device().pageRect(QPrinter::DevicePixel).topLeft().toPoint();
  }

  // Ink pixels of a day number drawn on its own, with nothing to clip it, on the white of a
  // cell or the grey of the highlighted one.
  int InkAlone(const DayCell& day) {
    const auto key = std::make_tuple(day.font.height, day.day, day.grey);
    if (auto it = inkAlone_.find(key); it != inkAlone_.end()) return it->second;
    QImage image = PageImage(day.font.height * 4 + 40, day.font.height * 2 + 40, dpi_);
    if (day.grey) image.fill(QColor(RedOf(kGrey), GreenOf(kGrey), BlueOf(kGrey)));
    QPainter painter(&image);
    PainterContext dc(painter);
    dc.SelectFont(day.font);
    dc.SetBkMode(BkMode::Transparent);
    Rect box{20, 20, image.width(), image.height()};
    dc.DrawText(day.day, box, kDayFormat);
    painter.end();
    const Tile alone{{0, 0, image.width(), image.height()}, image};
    return inkAlone_[key] = alone.InkIn(alone.area);
  }

 private:
  int dpi_;
  TPrinter printer_;
  TestPhoto photo_;
  ThreeEntries schedule_;
  CalendarPrintout printout_;
  Rect page_;
  std::map<std::tuple<int, std::string, bool>, int> inkAlone_;
};

// The four bands a cell's outline covers with a pen of width w centred on its edge pixels.
std::vector<Rect> OutlineBands(const Rect& q, int w) {
  const int half = w / 2;
  const Rect top{q.left - half, q.top - half, q.right - 1 - half + w, q.top - half + w};
  const Rect bottom{top.left, q.bottom - 1 - half, top.right, q.bottom - 1 - half + w};
  const Rect left{q.left - half, q.top - half, q.left - half + w, bottom.bottom};
  const Rect right{q.right - 1 - half, top.top, q.right - 1 - half + w, bottom.bottom};
  return {top, bottom, left, right};
}

// Length of the run of blue pixels through (x, y), along x (vertical) or y.
int BlueRun(const Tile& tile, int x, int y, bool vertical) {
  auto blue = [&](int i) {
    const int px = vertical ? x : i, py = vertical ? i : y;
    return tile.Holds({px, py, px + 1, py + 1}) && IsBlue(tile.At(px, py));
  };
  const int at = vertical ? y : x;
  if (!blue(at)) return 0;
  int from = at, to = at;
  while (blue(from - 1)) --from;
  while (blue(to + 1)) ++to;
  return to - from + 1;
}

struct Case {
  int style;
  int paper;
  bool landscape;
  int dpi;
};

std::string NameOf(const testing::TestParamInfo<Case>& info) {
  const Case& c = info.param;
  return "Style" + std::to_string(c.style) + "_" + kPapers[c.paper].name +
         (c.landscape ? "_Landscape_" : "_Portrait_") + std::to_string(c.dpi) + "dpi";
}

class PrintRaster : public testing::TestWithParam<Case> {};

TEST_P(PrintRaster, GridLinesDayNumbersAndBorders) {
  const Case c = GetParam();
  PrintedPage page(c.style, kPapers[c.paper].id, c.landscape, c.dpi);
  const std::vector<MonthDrawn> months = MonthsOf(page.Record());
  const bool year = c.style == 6 || c.style == 7;
  ASSERT_EQ(months.size(), year ? 12u : 1u);

  // The pen is 2 pixels at 300 dpi on paper: within one pixel at this resolution.
  const double designed = 2.0 * c.dpi / 300.0;
  // January, March (six rows in 1996) and December of a year; the one month otherwise.
  const std::vector<std::size_t> checked = year ? std::vector<std::size_t>{0, 2, 11}
                                                : std::vector<std::size_t>{0};
  int cellsChecked = 0;
  for (std::size_t m : checked) {
    const MonthDrawn& month = months[m];
    ASSERT_FALSE(month.grid.IsEmpty());
    ASSERT_GE(month.days.size(), 28u);
    EXPECT_LE(std::abs(month.pen - designed), 1.0) << "month " << m + 1;

    // Whole grid at once where it is small enough, else its first, a middle and its last week row.
    const Rect whole = Intersection(Grown(month.grid, month.pen), page.Page());
    std::vector<Rect> areas;
    if (1LL * whole.Width() * whole.Height() <= kMaxTilePixels) {
      areas.push_back(whole);
    } else {
      const std::size_t middle = month.days.size() / 2;
      for (const DayCell* d : {&month.days.front(), &month.days[middle], &month.days.back()}) {
        areas.push_back(Intersection(
            Rect{whole.left, d->cell.top - month.pen, whole.right, d->cell.bottom + month.pen},
            page.Page()));
      }
    }
    for (const Rect& area : areas) {
      const Tile tile = page.Draw(area);
      for (const DayCell& d : month.days) {
        if (!tile.Holds(Intersection(Grown(d.cell, month.pen), page.Page()))) continue;
        ++cellsChecked;
        const std::string where = "month " + std::to_string(m + 1) + " day " + d.day;

        // The number shows whole: as much ink as the number alone.
        const int alone = page.InkAlone(d);
        const int shown = tile.InkIn({d.text.left, d.text.top, d.cell.right, d.cell.bottom});
        EXPECT_GT(alone, 0) << where;
        EXPECT_NEAR(shown, alone, 2 + alone / 50) << where;
        if (d.grey) {
          // The number stands on the grey: nothing white inside the cell's lines.
          const int half = month.pen / 2;
          const Rect inside{d.cell.left - half + month.pen, d.cell.top - half + month.pen,
                            d.cell.right - 1 - half, d.cell.bottom - 1 - half};
          int white = 0;
          for (int y = inside.top; y < inside.bottom; ++y) {
            for (int x = inside.left; x < inside.right; ++x) {
              const QRgb p = tile.At(x, y);
              white += (qRed(p) > 230 && qGreen(p) > 230 && qBlue(p) > 230) ? 1 : 0;
            }
          }
          EXPECT_EQ(white, 0) << where;
        }

        for (const Rect& band : OutlineBands(d.cell, month.pen)) {
          const Rect onPage = Intersection(band, page.Page());
          int broken = 0;
          for (int y = onPage.top; y < onPage.bottom; ++y) {
            for (int x = onPage.left; x < onPage.right; ++x) broken += IsBlue(tile.At(x, y)) ? 0 : 1;
          }
          EXPECT_EQ(broken, 0) << where << " band " << testing::PrintToString(band);
          if (Contains(page.Page(), band)) {
            const bool horizontal = band.Width() > band.Height();
            const int run = horizontal
                                ? BlueRun(tile, (band.left + band.right) / 2, band.top, true)
                                : BlueRun(tile, band.left, (band.top + band.bottom) / 2, false);
            EXPECT_LE(std::abs(run - designed), 1.0) << where << " line width " << run;
          }
        }
      }
    }
  }
  // At least a first and a last week row of every month looked at.
  EXPECT_GE(cellsChecked, int(checked.size()) * 8);

  // The months of a year page share one size of day numbers.
  for (const MonthDrawn& month : months) {
    EXPECT_EQ(month.days.front().font, months.front().days.front().font);
  }
}

// Ink of the page outside its printable area, drawn with nothing to clip it, for every style
// on every paper: the lowest resolution shows a line or text that reaches past the edge, and
// one page at 1200 dpi the lines as wide as they are at that resolution.
TEST(PrintRasterInk, NothingIsPrintedOutsideThePrintableArea) {
  struct Sheet {
    int paper;
    bool landscape;
    int dpi;
  };
  std::vector<std::pair<int, Sheet>> pages;
  for (int style = 1; style <= 7; ++style) {
    for (int paper = 0; paper < 3; ++paper) {
      for (bool landscape : {false, true}) pages.push_back({style, {paper, landscape, 150}});
    }
  }
  pages.push_back({4, {2, true, 1200}});
  pages.push_back({1, {1, false, 300}});
  constexpr int kBorder = 40;
  for (const auto& [style, sheet] : pages) {
    PrintedPage page(style, kPapers[sheet.paper].id, sheet.landscape, sheet.dpi);
    const Tile tile = page.DrawUnclipped(kBorder);
    int outside = 0;
    for (int y = tile.area.top; y < tile.area.bottom; ++y) {
      const auto* line = reinterpret_cast<const QRgb*>(tile.image.constScanLine(y - tile.area.top));
      for (int x = tile.area.left; x < tile.area.right; ++x) {
        if (Contains(page.Page(), {x, y, x + 1, y + 1})) continue;
        const QRgb p = line[x - tile.area.left];
        outside += (qRed(p) < 250 || qGreen(p) < 250 || qBlue(p) < 250) ? 1 : 0;
      }
    }
    EXPECT_EQ(outside, 0) << "style " << style << " " << kPapers[sheet.paper].name
                          << (sheet.landscape ? " landscape " : " portrait ") << sheet.dpi << " dpi";
  }
}

// The year of style 7 stands in the middle of the page: as much paper left of its months as
// right of them.
TEST(PrintRasterYear, TheYearOnlyPageIsCentred) {
  for (int paper = 0; paper < 3; ++paper) {
    for (const bool landscape : {false, true}) {
      PrintedPage page(7, kPapers[paper].id, landscape, 150);
      const Tile tile = page.Draw(page.Page());
      int left = page.Page().right, right = -1;
      for (int y = 0; y < page.Page().bottom; ++y) {
        for (int x = 0; x < page.Page().right; ++x) {
          if (!IsBlue(tile.At(x, y))) continue;
          left = std::min(left, x);
          right = std::max(right, x);
        }
      }
      ASSERT_GE(right, left);
      EXPECT_LE(std::abs(left - (page.Page().right - 1 - right)), 2)
          << kPapers[paper].name << (landscape ? " landscape" : " portrait") << ": " << left
          << " left, " << page.Page().right - 1 - right << " right";
    }
  }
}

std::vector<Case> AllCases() {
  std::vector<Case> cases;
  for (int style : {1, 3, 4, 6, 7}) {
    for (int paper = 0; paper < 3; ++paper) {
      for (bool landscape : {false, true}) {
        for (int dpi : {150, 300, 1200}) cases.push_back({style, paper, landscape, dpi});
      }
    }
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Pages, PrintRaster, testing::ValuesIn(AllCases()), NameOf);

TEST(PrintRasterPdf, ThePrintedFileShowsTheGridDrawnStraightIntoAnImage) {
  ScopedTempCurrentDir dir;
  for (const bool landscape : {false, true}) {
    PrintedPage page(6, QPageSize::A6, landscape, 300);
    const Tile drawn = page.Draw(page.Page());
    const QPoint origin = page.PrintToPdf("page.pdf");
    const QImage sheet = RasterisePdfPage("page.pdf", 300);
    ASSERT_FALSE(sheet.isNull());
    int blue = 0, differing = 0;
    const Rect& area = page.Page();
    for (int y = area.top; y < area.bottom; ++y) {
      for (int x = area.left; x < area.right; ++x) {
        const bool inImage = IsBlue(drawn.At(x, y));
        const bool inFile = IsBlue(sheet.pixel(x + origin.x(), y + origin.y()));
        blue += inImage ? 1 : 0;
        differing += inImage != inFile ? 1 : 0;
      }
    }
    EXPECT_GT(blue, 10000) << landscape;
    EXPECT_LT(differing, blue / 200) << landscape;
  }
}

}  // namespace
