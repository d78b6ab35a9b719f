// The calendar printout: page size from the printer, each style drawn on the recording
// context in the order schedule, year, photo, month, the schedule block's limits, and every
// style printed end to end to a one-page PDF file.
#include "printing/calendar_printout.h"

#include <gtest/gtest.h>

#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/printer/printer.h"
#include "platform/drawing/recording_context.h"
#include "printing/calendar_page.h"
#include "printing/day_schedule.h"
#include "tests/platform/printer/printer_pdf.h"
#include "tests/printing/geometry_printing.h"
#include "tests/printing/test_photo.h"
#include "tests/support/temp_dir.h"

namespace {

using Args = std::vector<long long>;

// Stands in for the user's day list. It owns its entries and hands them out by index, so a test
// fixes exactly which lines the schedule block has to print.
class FakeSchedule : public DaySchedule {
 public:
  explicit FakeSchedule(std::vector<PrintedEntry> entries) : entries_(std::move(entries)) {}
  int EntryCount() const override { return int(entries_.size()); }
  // An index outside 0 to EntryCount() - 1 throws from at(). A negative one does too, because the
  // cast turns it into a huge unsigned value. A page that asks for too many entries therefore
  // fails its test.
  PrintedEntry Entry(int index) const override { return entries_.at(std::size_t(index)); }

 private:
  std::vector<PrintedEntry> entries_;
};

// Entries are numbered from 0 and share one time, so the line for index 29 prints as "09:00AM
// Entry 29" and a test can look for the exact line where the block ends.
FakeSchedule ManyEntries(int count) {
  std::vector<PrintedEntry> entries;
  for (int i = 0; i < count; ++i) entries.push_back({"09:00AM", "Entry " + std::to_string(i)});
  return FakeSchedule(entries);
}

// Reads the first four recorded arguments. What follows them depends on the call: args[4] is the
// colour of a FillRect and the format flags of a DrawText, while args 4 to 7 of a StretchDIBits
// are the source rectangle.
Rect RectOf(const DrawCall& call) {
  return {int(call.args[0]), int(call.args[1]), int(call.args[2]), int(call.args[3])};
}

// A printer page of 8 by 10.5 inches at 300 dpi without margins: 2400 by 3150 device pixels.
void UsePage(TPrinter& printer, QSizeF inches, int dpi = 300) {
  QPrinter& device = printer.Device();
  // Page sizes in pixels come from inches times this resolution: 8 inches at 300 dpi give the
  // width of 2400 that Draw expects, and 10.5 inches give 3150.
  device.setResolution(dpi);
  device.setPageSize(QPageSize(inches, QPageSize::Inch));
  device.setPageOrientation(QPageLayout::Portrait);
  // Full page measures from the edges of the paper. Otherwise the margins would be taken off and
  // the page would be smaller than the rectangles in these tests assume.
  device.setFullPage(true);
}

// Draws one page on a recording context whose default font is 50 pixels high.
struct PageFixture {
  TPrinter printer;
  TestPhoto photo{64, 48, Rgb(255, 0, 0), Rgb(0, 160, 0)};
  // Must match the size and resolution that UsePage gives the printer, since the expected
  // coordinates are worked out for both.
  RecordingContext dc{{2400, 3150}, {300, 300}};

  // The printer only supplies the page size here. Draw sends the page to dc and never calls Print.
  PageFixture() {
    printer.PrintToFile("unused.pdf");
    UsePage(printer, {8, 10.5});
    // The layout follows this height: schedule lines are 50 pixels high and lie 50 apart, so
    // another size would move the expected rectangles.
    dc.SelectFont({"MS Sans Serif", 50});
  }
  // Passing no photo in which means the fixture's own red and green one. withPhoto = false wins
  // over both and hands the printout a null photo. The date is written year, day, month, so it is
  // 15 February 1996.
  void Draw(int style, const DaySchedule* schedule = nullptr, TPhoto* which = nullptr,
            bool withPhoto = true) {
    CalendarPrintout printout("/photos/lake.bmp", CalendarDate{1996, 15, 2}, PrintStyleOf(style),
                              withPhoto ? (which ? which : &photo) : nullptr, printer, schedule);
    int first = 0, last = 0, firstSelected = 0, lastSelected = 0;
    // Measures before the page size is read, in the order a print job would need. The printout is
    // one page long whatever the style, hence 1 for all four numbers.
    printout.MeasurePage(first, last, firstSelected, lastSelected);
    EXPECT_EQ((std::vector<int>{first, last, firstSelected, lastSelected}),
              (std::vector<int>{1, 1, 1, 1}));
    EXPECT_EQ(printout.PageWidth(), 2400);
    EXPECT_EQ(printout.PageHeight(), 3150);
    EXPECT_TRUE(printout.IsPrintablePage(1));
    EXPECT_FALSE(printout.IsPrintablePage(2));
    // Drops whatever was recorded before the page, so that indexes and counts in the tests refer
    // to this one page only.
    dc.ClearCalls();
    printout.DrawCalendarPage(dc);
  }
  // Index of the first call matching op (and text, when given), or -1.
  int IndexOf(const std::string& op, const std::string& text = {}) const {
    const auto& calls = dc.Calls();
    for (std::size_t i = 0; i < calls.size(); ++i) {
      if (calls[i].op == op && (text.empty() || calls[i].text == text)) return int(i);
    }
    // This is lower than any real index, so a check that one call comes before another also needs
    // the first call to be known to exist.
    return -1;
  }
  // Each month grid is laid on one white rectangle. The list therefore counts the months on the
  // page and gives their places in drawing order, January first on a year page.
  std::vector<Rect> WhiteFills() const {
    std::vector<Rect> fills;
    for (const auto& c : dc.CallsNamed("FillRect")) {
      if (c.args[4] == kWhite) fills.push_back(RectOf(c));
    }
    return fills;
  }
  // Grey marks the selected day, which only the schedule style shows. The other styles are
  // expected to give 0.
  int GreyFills() const {
    const auto fills = dc.CallsNamed("FillRect");
    return int(std::count_if(fills.begin(), fills.end(),
                             [](const DrawCall& c) { return c.args[4] == kGrey; }));
  }
};

// The document title follows the style: a month page carries month and year, a year page the year
// alone. Relative file names land in the temporary folder, and each case overwrites the PDF of the
// one before.
TEST(CalendarPrintout, ThePdfIsTitledByItsMonthOrYearAndNamesTheProgram) {
  ScopedTempCurrentDir dir;
  TestPhoto photo(64, 48, Rgb(255, 0, 0), Rgb(0, 160, 0));
  const struct {
    int style;
    CalendarDate date;
    const char* title;
  } cases[] = {
      {1, {2026, 25, 12}, "Calendar December 2026"},
      {4, {2027, 1, 1}, "Calendar January 2027"},
      {7, {2027, 1, 1}, "Calendar 2027"},
  };
  for (const auto& c : cases) {
    TPrinter printer;
    printer.ShowProgress(false);
    printer.PrintToFile("page.pdf");
    printer.Device().setResolution(100);
    CalendarPrintout printout("/photos/lake.bmp", c.date, PrintStyleOf(c.style), &photo, printer,
                              nullptr);
    // Has to succeed before the file is read, so a failed print ends the test here.
    ASSERT_EQ(printer.Print(nullptr, printout, false), kPrintDone);
    EXPECT_EQ(PdfInfoField("page.pdf", "Title"), c.title);
    EXPECT_EQ(PdfInfoField("page.pdf", "Creator"), "Corvi Solvenna 1.4");
    // The job is still named to the user by the photo it prints.
    EXPECT_EQ(printout.Title(), "/photos/lake.bmp");
  }
}

// Without smoothing the 64 by 48 bitmap itself is stretched by the device. With it, the photo is
// first scaled to the page, at no more than 300 pixels per inch: at 600 dpi, 2400 * 300 / 600 =
// 1200 and 3150 * 300 / 600 = 1575.
TEST(CalendarPrintout, SmoothScalingAppliesOnPaperAtUpTo300Ppi) {
  struct Case {
    int dpi;
    bool smooth;
    Args source;  // of the bitmap the photo is printed from
  };
  const Case cases[] = {
      {300, false, {0, 0, 64, 48}},
      {300, true, {0, 0, 2400, 3150}},
      {600, true, {0, 0, 1200, 1575}},  // the page at 300 ppi, not at the printer's 600
  };
  for (const auto& c : cases) {
    TestPhoto photo(64, 48, Rgb(255, 0, 0), Rgb(0, 160, 0));
    PhotoOptions options;
    options.smoothScaling = c.smooth;
    photo.SetOptions(options);
    TPrinter printer;
    printer.PrintToFile("unused.pdf");
    // The page keeps its size in pixels in every case and only the resolution changes, so a
    // different source size can come from nothing else.
    RecordingContext dc{{2400, 3150}, {c.dpi, c.dpi}};
    dc.SelectFont({"MS Sans Serif", 50});
    DrawCalendarPage(dc, {2400, 3150}, {{1996, 15, 2}, PrintStyle::kPhotoOnly, &photo});
    const auto stretched = dc.CallsNamed("StretchDIBits");
    ASSERT_EQ(stretched.size(), 1u) << c.dpi;
    // Smoothing changes the source only. The place on the paper stays the whole page.
    EXPECT_EQ(RectOf(stretched[0]), (Rect{0, 0, 2400, 3150})) << c.dpi;
    EXPECT_EQ((Args(stretched[0].args.begin() + 4, stretched[0].args.begin() + 8)), c.source)
        << c.dpi << " smooth " << c.smooth;
  }
}

TEST(CalendarPrintout, PhotoAndMonthOfTheSingleMonthStyles) {
  struct Case {
    int style;
    Rect photo;
    Rect month;
  };
  const Case cases[] = {
      // A month at an edge of the page moves in by the part of its 2-pixel line that would
      // lie beyond it.
      {1, {0, 10, 2400, 1575}, {1, 1585, 2399, 3149}},
      {2, {0, 10, 2400, 1575}, {1, 1585, 2399, 3149}},
      {3, {0, 0, 2400, 3150}, {1500, 2363, 2399, 3149}},
  };
  for (const auto& c : cases) {
    PageFixture f;
    f.Draw(c.style);
    const auto stretched = f.dc.CallsNamed("StretchDIBits");
    ASSERT_EQ(stretched.size(), 1u) << c.style;
    EXPECT_EQ(RectOf(stretched[0]), c.photo) << c.style;
    EXPECT_EQ((Args(stretched[0].args.begin() + 4, stretched[0].args.begin() + 8)),
              (Args{0, 0, 64, 48}));
    // Comparing the whole list checks two things at once: there is exactly one month, and it lies
    // where expected.
    EXPECT_EQ(f.WhiteFills(), std::vector<Rect>{c.month}) << c.style;
    // The order matters most in style 3, where the photo covers the whole page and would hide a
    // month drawn before it.
    EXPECT_LT(f.IndexOf("StretchDIBits"), f.IndexOf("FillRect")) << "month over the photo";
    EXPECT_GE(f.IndexOf("DrawText", "February 1996"), 0);
    // The date has a day, the 15th, but these styles do not mark it.
    EXPECT_EQ(f.GreyFills(), 0) << c.style;
    EXPECT_EQ(f.IndexOf("DrawText", "Today's Schedule"), -1);
  }
}

TEST(CalendarPrintout, PhotoOnlyAndEmptyStyles) {
  PageFixture photoOnly;
  photoOnly.Draw(5);
  ASSERT_EQ(photoOnly.dc.CallsNamed("StretchDIBits").size(), 1u);
  EXPECT_EQ(RectOf(photoOnly.dc.CallsNamed("StretchDIBits")[0]), (Rect{0, 0, 2400, 3150}));
  EXPECT_TRUE(photoOnly.dc.CallsNamed("DrawText").empty());

  // Numbers outside 1 to 7 give a style that draws nothing. Measuring the font is the one call
  // allowed, as it leaves no mark on the page.
  for (int style : {0, 8, -3}) {
    PageFixture f;
    f.Draw(style);
    for (const auto& c : f.dc.Calls()) EXPECT_EQ(c.op, "GetTextMetrics") << style;
  }
}

TEST(CalendarPrintout, YearOnlyPage) {
  PageFixture f;
  // The year page has to work with a null photo.
  f.Draw(7, nullptr, nullptr, false);
  EXPECT_TRUE(f.dc.CallsNamed("StretchDIBits").empty());
  // Year font 54 high: title at 54..108, months from 162 in 4 rows of (3150 - 162) / 4, each
  // 7 columns of 104 wide centred in its third of the page.
  const int title = f.IndexOf("DrawText", "1996");
  ASSERT_GE(title, 0);
  EXPECT_EQ(RectOf(f.dc.Calls()[std::size_t(title)]), (Rect{0, 54, 2400, 108}));
  const auto months = f.WhiteFills();
  ASSERT_EQ(months.size(), 12u);
  // A third of the page is 800 wide and the grid 7 * 104 = 728, so it starts at (800 - 728) / 2 =
  // 36 and ends at 764. The fill begins one pixel earlier, at 35.
  EXPECT_EQ(months[0], (Rect{35, 162, 764, 859}));
  EXPECT_EQ(months[1], (Rect{835, 162, 1564, 859}));
  // December is in the last column and the fourth row: 1600 + 35 = 1635 from the left, and 162 + 3
  // * 747 = 2403 from the top.
  EXPECT_EQ(months[11], (Rect{1635, 2403, 2364, 3100}));
  EXPECT_GE(f.IndexOf("DrawText", "January"), 0);
  EXPECT_GE(f.IndexOf("DrawText", "December"), 0);
  EXPECT_EQ(f.IndexOf("DrawText", "February 1996"), -1);
  EXPECT_EQ(f.GreyFills(), 0);
  // Each small month is drawn with the page's default font current again.
  EXPECT_EQ(f.dc.CurrentFont(), (FontSpec{"MS Sans Serif", 50}));
}

TEST(CalendarPrintout, PhotoAndYearPageDrawsTheYearBeforeThePhoto) {
  PageFixture f;
  f.Draw(6);
  const auto months = f.WhiteFills();
  ASSERT_EQ(months.size(), 12u);
  // Four columns of 600 below the title at 1575 + 54.
  EXPECT_EQ(months[0], (Rect{26, 1737, 573, 2169}));
  EXPECT_EQ(RectOf(f.dc.CallsNamed("StretchDIBits")[0]), (Rect{0, 10, 2400, 1575}));
  // The reverse of the single-month styles, where the photo comes first.
  EXPECT_LT(f.IndexOf("DrawText", "1996"), f.IndexOf("StretchDIBits"));
  EXPECT_LT(f.IndexOf("FillRect"), f.IndexOf("StretchDIBits"));
}

TEST(CalendarPrintout, ScheduleStyleDrawsScheduleThenPhotoThenMonth) {
  PageFixture f;
  const FakeSchedule schedule({{"09:05AM", "Breakfast & talk"}, {"14:30PM", "Dentist"}});
  f.Draw(4, &schedule);
  const auto texts = f.dc.CallsNamed("DrawText");
  ASSERT_GE(texts.size(), 3u);
  EXPECT_EQ(texts[0].text, "Today's Schedule");
  // The block starts 10 pixels right of the middle of the page and 10 below it. The heading takes
  // one line of 50 pixels, and the entries follow directly, each 50 lower.
  EXPECT_EQ(RectOf(texts[0]), (Rect{1210, 1585, 2400, 1635}));
  EXPECT_EQ(texts[1].text, "09:05AM Breakfast & talk");
  EXPECT_EQ(RectOf(texts[1]), (Rect{1210, 1635, 2400, 1685}));
  // kNoPrefix keeps the "&" of "Breakfast & talk" as a character. Without it, text drawing takes
  // the sign as a mark to underline the next letter.
  EXPECT_EQ(texts[1].args[4], dt::kLeft | dt::kVCenter | dt::kSingleLine | dt::kNoPrefix);
  EXPECT_EQ(texts[2].text, "14:30PM Dentist");

  EXPECT_LT(f.IndexOf("DrawText", "14:30PM Dentist"), f.IndexOf("StretchDIBits"));
  EXPECT_EQ(RectOf(f.dc.CallsNamed("StretchDIBits")[0]), (Rect{10, 0, 1190, 3140}));
  EXPECT_LT(f.IndexOf("StretchDIBits"), f.IndexOf("FillRect"));
  EXPECT_EQ(f.WhiteFills(), std::vector<Rect>{(Rect{1210, 1, 2399, 1565})});
  EXPECT_EQ(f.GreyFills(), 1);  // the 15th
}

TEST(CalendarPrintout, AScheduleLineTooWideForThePageEndsInAnEllipsisOnIt) {
  // The recording context measures a character as half its cell height: 25 pixels of the
  // 50-pixel font, so that 47 fit the 1190 pixels from the middle of the page to its edge.
  struct Case {
    PrintedEntry entry;
    std::string printed;
  };
  // In the last case 41 ASCII bytes and four such letters make 49 bytes. With three of the 47
  // places kept for the dots, a cut at 44 bytes would fall inside the second letter, so that
  // letter goes whole and one remains.
  const std::string accents = "\xC3\xA9\xC3\xA8";  // two characters of two bytes each
  const Case cases[] = {
      {{"14:30PM", "Dentist"}, "14:30PM Dentist"},
      // 47 characters fit whole.
      {{"14:30PM", std::string(39, 'x')}, "14:30PM " + std::string(39, 'x')},
      // Cut before the blank that would end the shown part.
      {{"09:00AM", "Dentist & check-up at the clinic on the corner of Main Street"},
       "09:00AM Dentist & check-up at the clinic on..."},
      // Cut between characters, never inside one.
      {{"09:00AM", std::string(33, 'a') + accents + accents},
       "09:00AM " + std::string(33, 'a') + "\xC3\xA9..."},
  };
  for (const auto& c : cases) {
    PageFixture f;
    const FakeSchedule schedule({c.entry});
    f.Draw(4, &schedule);
    const auto texts = f.dc.CallsNamed("DrawText");
    ASSERT_GE(texts.size(), 2u);
    EXPECT_EQ(texts[1].text, c.printed);
    EXPECT_LE(f.dc.GetTextExtent(texts[1].text).cx, RectOf(texts[1]).Width()) << c.printed;
  }
}

TEST(CalendarPrintout, ScheduleStyleWithAnEmptyDayOrWithoutAList) {
  const FakeSchedule empty(std::vector<PrintedEntry>{});
  // The casts give both elements one type, which the braced list needs. An empty day and a missing
  // list must lead to the same page: no heading, but photo, month and marked day as usual.
  for (const DaySchedule* schedule : {static_cast<const DaySchedule*>(&empty),
                                      static_cast<const DaySchedule*>(nullptr)}) {
    PageFixture f;
    f.Draw(4, schedule);
    EXPECT_EQ(f.IndexOf("DrawText", "Today's Schedule"), -1);
    EXPECT_EQ(f.dc.CallsNamed("StretchDIBits").size(), 1u);
    EXPECT_EQ(f.WhiteFills().size(), 1u);
    EXPECT_EQ(f.GreyFills(), 1);
  }
}

// Entry i ends at 1685 + 50 * i. Entry 29 ends at 3135, inside the page of 3150, while entry 30
// would end at 3185 and is left out whole rather than cut.
TEST(CalendarPrintout, ScheduleLinesStopAtThePageEnd) {
  PageFixture f;
  const FakeSchedule schedule = ManyEntries(100);
  f.Draw(4, &schedule);
  EXPECT_GE(f.IndexOf("DrawText", "09:00AM Entry 29"), 0);
  EXPECT_EQ(f.IndexOf("DrawText", "09:00AM Entry 30"), -1);
  const int last = f.IndexOf("DrawText", "09:00AM Entry 29");
  EXPECT_LE(RectOf(f.dc.Calls()[std::size_t(last)]).bottom, 3150);
}

// Covers both ways to have no photo: an object with no picture loaded, and a null pointer. Neither
// may stop the rest of the page, so the month of style 1 is still drawn.
TEST(CalendarPrintout, MissingPhotoLeavesItsPlaceEmpty) {
  PageFixture f;
  TPhoto unloaded;
  f.Draw(1, nullptr, &unloaded);
  EXPECT_TRUE(f.dc.CallsNamed("StretchDIBits").empty());
  EXPECT_EQ(f.WhiteFills().size(), 1u);
  PageFixture g;
  g.Draw(5, nullptr, nullptr, false);
  EXPECT_TRUE(g.dc.CallsNamed("StretchDIBits").empty());
}

// --- printed to PDF -------------------------------------------------------------------------

enum class Shade { Red, Green, White, Other };

// The limits leave room for small colour shifts in the PDF and its rasterising, such as around the
// photo's green of 160. Blended pixels on an edge fall into Other.
Shade ShadeOf(QRgb pixel) {
  const int r = qRed(pixel), g = qGreen(pixel), b = qBlue(pixel);
  if (r > 200 && g < 60 && b < 60) return Shade::Red;
  if (g > 120 && r < 60 && b < 60) return Shade::Green;
  if (r > 235 && g > 235 && b > 235) return Shade::White;
  return Shade::Other;
}

// Share of the pixels in the page rectangle (in 300 dpi page pixels) that have the shade.
double ShareOf(const QImage& page, const Rect& r, Shade shade, double scale) {
  int hits = 0, total = 0;
  // Both ends are cut to whole pixels and the far one is excluded. At a scale of 1/6 the columns
  // from 100 to 1100 become 16 to 182. The rectangle must lie on the page, since pixel() is only
  // valid inside the image.
  for (int y = int(r.top * scale); y < int(r.bottom * scale); ++y) {
    for (int x = int(r.left * scale); x < int(r.right * scale); ++x) {
      ++total;
      if (ShadeOf(page.pixel(x, y)) == shade) ++hits;
    }
  }
  // An empty area gives 0 instead of a division by zero.
  return total ? double(hits) / total : 0.0;
}

// Bluish pixels: the month grid's pen.
int BluePixels(const QImage& page, const Rect& r, double scale) {
  int hits = 0;
  for (int y = int(r.top * scale); y < int(r.bottom * scale); ++y) {
    for (int x = int(r.left * scale); x < int(r.right * scale); ++x) {
      const QRgb p = page.pixel(x, y);
      // Blue must lead both other channels by more than 60, so white, grey and black, whose
      // channels are about equal, do not count.
      if (qBlue(p) > qRed(p) + 60 && qBlue(p) > qGreen(p) + 60) ++hits;
    }
  }
  return hits;
}

TEST(CalendarPrintoutPdf, EveryStylePrintsOnePageWithPhotoAndCalendarInPlace) {
  ScopedTempCurrentDir dir;
  TestPhoto photo(64, 48, Rgb(255, 0, 0), Rgb(0, 160, 0));
  const FakeSchedule schedule(std::vector<PrintedEntry>{{"14:30PM", "Dentist"}});
  // A coarse raster keeps the pixel loops short. It is a sixth of 300 dpi, so the Letter page
  // becomes 2550 / 6 = 425 by 3300 / 6 = 550 pixels.
  constexpr int kDpi = 50;
  constexpr double kScale = kDpi / 300.0;
  // Letter at 300 dpi: W 2550, H 3300.
  struct Case {
    int style;
    Rect redArea, greenArea;  // inside the photo's left and right halves; empty for none
    Rect calendarArea;        // where the month or year grid is
    std::vector<std::string> texts;
  };
  const Case cases[] = {
      {1, {100, 200, 1100, 1500}, {1400, 200, 2450, 1500}, {0, 1660, 2550, 3300},
       {"February 1996", "Tues"}},
      {2, {100, 200, 1100, 1500}, {1400, 200, 2450, 1500}, {0, 1660, 2550, 3300},
       {"February 1996"}},
      {3, {100, 100, 1100, 2400}, {1400, 100, 1500, 2400}, {1610, 2490, 2550, 3300},
       {"February 1996"}},
      {4, {100, 100, 550, 3200}, {700, 100, 1200, 3200}, {1285, 0, 2550, 1640},
       {"February 1996", "Today's Schedule", "14:30PM Dentist"}},
      {5, {100, 100, 1200, 3200}, {1350, 100, 2450, 3200}, {}, {}},
      {6, {100, 200, 1100, 1500}, {1400, 200, 2450, 1500}, {0, 1800, 2550, 3300},
       {"1996", "January", "December"}},
      {7, {}, {}, {0, 200, 2550, 3300}, {"1996", "January", "June", "December"}},
  };
  for (const auto& c : cases) {
    const std::string path = "style" + std::to_string(c.style) + ".pdf";
    TPrinter printer;
    printer.ShowProgress(false);
    printer.PrintToFile(path);
    UsePage(printer, {8.5, 11});
    // Every style is given both the photo and the schedule, so what is missing from a page is
    // missing because of its style.
    CalendarPrintout printout("/photos/lake.bmp", CalendarDate{1996, 15, 2}, PrintStyleOf(c.style), &photo, printer,
                              &schedule);
    ASSERT_EQ(printer.Print(nullptr, printout, false), kPrintDone) << c.style;
    EXPECT_EQ(PdfPageCount(path), 1) << c.style;

    const QImage page = RasterisePdfPage(path, kDpi);
    ASSERT_EQ(page.size(), QSize(425, 550)) << c.style;
    const Rect whole{0, 0, 2550, 3300};
    if (!c.redArea.IsEmpty()) {
      // Red on the left and green on the right show that the photo is in place and not mirrored.
      EXPECT_GT(ShareOf(page, c.redArea, Shade::Red, kScale), 0.99) << c.style;
      EXPECT_GT(ShareOf(page, c.greenArea, Shade::Green, kScale), 0.99) << c.style;
    } else {
      EXPECT_EQ(ShareOf(page, whole, Shade::Red, kScale), 0.0) << c.style;
      EXPECT_EQ(ShareOf(page, whole, Shade::Green, kScale), 0.0) << c.style;
    }
    if (!c.calendarArea.IsEmpty()) {
      EXPECT_GT(BluePixels(page, c.calendarArea, kScale), 200) << c.style;
      // In style 3 the photo lies under the month, so this also shows that the month's white
      // ground covers it fully.
      EXPECT_EQ(ShareOf(page, c.calendarArea, Shade::Red, kScale), 0.0) << c.style;
      EXPECT_EQ(ShareOf(page, c.calendarArea, Shade::Green, kScale), 0.0) << c.style;
    } else {
      EXPECT_EQ(BluePixels(page, whole, kScale), 0) << c.style;
    }
    // The words are read from the PDF's text, as letters at 50 dpi are too coarse to check in the
    // picture.
    const std::string text = PdfText(path);
    for (const auto& expected : c.texts) {
      EXPECT_NE(text.find(expected), std::string::npos) << c.style << ": " << expected;
    }
  }
}

}  // namespace
