// printpage as a user runs it in a folder: it prints with the folder's solven.ini (kept
// proportions, weeks from Monday), its options override those settings, and it adds week
// numbers, day marks, and bleed with crop marks when asked.
#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>
#include <QStringList>

#include <string>

#include "tests/platform/printer/printer_pdf.h"
#include "fixtures/bmp_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

// Runs printpage with args in the current folder; its exit status, or -1 when it did not end.
int PrintPage(const QStringList& args) {
  QProcess tool;
  tool.start(SOLVENNA_PRINTPAGE, args);
  if (!tool.waitForFinished(60000)) return -1;
  return tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
}

// A red photo four times as wide as it is high.
void WriteWidePhoto(const char* name) {
  BmpFixture bmp;
  bmp.width = 40;
  bmp.height = 10;
  bmp.bitCount = 24;
  for (int i = 0; i < int(bmp.Stride()) * bmp.height; ++i) bmp.rows += (i % 3 == 2) ? '\xff' : '\0';
  WriteFile(name, bmp.File());
}

bool IsRed(QRgb p) { return qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60; }
bool IsWhite(QRgb p) { return qRed(p) > 240 && qGreen(p) > 240 && qBlue(p) > 240; }

// Where the week's first day stands in the printed month's heading.
bool MondayFirst(const std::string& text) {
  const auto monday = text.find("Mon");
  const auto sunday = text.find("Sun");
  EXPECT_NE(monday, std::string::npos);
  EXPECT_NE(sunday, std::string::npos);
  return monday < sunday;
}

TEST(PrintPageTool, PrintsWithTheFoldersSettingsAndItsOptionsOverThem) {
  ScopedTempCurrentDir dir;
  WriteWidePhoto("wide.bmp");
  WriteFile("solven.ini", "[PHOTO]\nproportions=keep\n[CALENDAR]\nweekstart=1\n");

  // Kept in proportion, the wide photo leaves paper white above and below it.
  ASSERT_EQ(PrintPage({"--dpi", "100", "5", "wide.bmp", "2026-12-25", "kept.pdf"}), 0);
  const QImage kept = RasterisePdfPage("kept.pdf", 20);
  ASSERT_FALSE(kept.isNull());
  EXPECT_TRUE(IsRed(kept.pixel(kept.width() / 2, kept.height() / 2)));
  EXPECT_TRUE(IsWhite(kept.pixel(kept.width() / 2, kept.height() / 4)));
  ASSERT_EQ(PrintPage({"--dpi", "100", "--proportions", "stretch", "5", "wide.bmp", "2026-12-25",
                       "stretched.pdf"}),
            0);
  const QImage stretched = RasterisePdfPage("stretched.pdf", 20);
  EXPECT_TRUE(IsRed(stretched.pixel(stretched.width() / 2, stretched.height() / 4)));

  ASSERT_EQ(PrintPage({"--dpi", "100", "1", "wide.bmp", "2026-12-25", "monday.pdf"}), 0);
  EXPECT_TRUE(MondayFirst(PdfText("monday.pdf")));
  ASSERT_EQ(PrintPage({"--dpi", "100", "--weekstart", "0", "1", "wide.bmp", "2026-12-25",
                       "sunday.pdf"}),
            0);
  EXPECT_FALSE(MondayFirst(PdfText("sunday.pdf")));
}

TEST(PrintPageTool, WeekNumbersWhenAsked) {
  ScopedTempCurrentDir dir;
  WriteWidePhoto("wide.bmp");
  ASSERT_EQ(PrintPage({"--dpi", "100", "--weekstart", "1", "--weeknumbers", "1", "wide.bmp",
                       "2027-01-15", "weeks.pdf"}),
            0);
  const std::string text = PdfText("weeks.pdf");
  // January 2027 runs through ISO weeks 53 (of 2026) to 4.
  EXPECT_NE(text.find("53"), std::string::npos) << text;
  ASSERT_EQ(PrintPage({"--weekstart", "2", "1", "wide.bmp", "2027-01-15", "bad.pdf"}), 2);
}

}  // namespace

namespace {

bool IsBlack(QRgb p) { return qRed(p) < 100 && qGreen(p) < 100 && qBlue(p) < 100; }

TEST(PrintPageTool, BleedRunsThePhotoPastTheTrimAndCropMarksShowIt) {
  ScopedTempCurrentDir dir;
  WriteWidePhoto("wide.bmp");
  ASSERT_EQ(PrintPage({"--dpi", "100", "--full-page", "--bleed", "3", "--proportions", "stretch",
                       "5", "wide.bmp", "2026-12-25", "bleed.pdf"}),
            0);
  // At 254 dpi a millimetre is 10 pixels: Letter (215.9 x 279.4 mm) grows by 3 mm of bleed and
  // 6 mm of slug on every side.
  const QImage sheet = RasterisePdfPage("bleed.pdf", 254);
  ASSERT_FALSE(sheet.isNull());
  EXPECT_NEAR(sheet.width(), 2159 + 180, 3);
  EXPECT_NEAR(sheet.height(), 2794 + 180, 3);
  const int trim = 90;  // the trim's left and top edges
  const int middleY = sheet.height() / 2;
  EXPECT_TRUE(IsRed(sheet.pixel(trim + 20, middleY)));     // the page
  EXPECT_TRUE(IsRed(sheet.pixel(trim - 15, middleY)));     // the bleed
  EXPECT_TRUE(IsWhite(sheet.pixel(trim - 45, middleY)));   // the slug beside the page
  // A crop mark along the top edge in the slug left of the page, none in the bleed.
  auto markAt = [&](int x) {
    for (int y = trim - 5; y <= trim + 5; ++y) {
      if (IsBlack(sheet.pixel(x, y))) return true;
    }
    return false;
  };
  int marked = 0;
  for (int x = 5; x < trim - 35; ++x) marked += markAt(x) ? 1 : 0;
  EXPECT_GT(marked, 40);
  EXPECT_FALSE(markAt(trim - 15));
  EXPECT_TRUE(IsWhite(sheet.pixel(trim - 45, trim - 45)));  // the corner itself stays clear
  // Without the whole sheet there is no bleed.
  EXPECT_EQ(PrintPage({"--bleed", "3", "5", "wide.bmp", "2026-12-25", "no.pdf"}), 2);
}

}  // namespace
