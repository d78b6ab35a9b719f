// The window at 200% (QT_SCALE_FACTOR=2, run in a process of its own since the factor holds for
// the whole application; the last test starts that process, the only one holding the checks
// at 200%): laid out as at 100%, its button bitmaps doubled pixel for pixel (sharp, not smoothed),
// the clock's face and hands, the calendar's text and the fitted photo at the full resolution,
// smoothed there when Smooth scaling is on.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QProcess>
#include <QTest>

#include <algorithm>
#include <map>

#include "app/calendar_app.h"
#include "app/calendar_window.h"
#include "app/clock_face.h"
#include "app/layout.h"
#include "platform/drawing/bitmap_resource.h"
#include "platform/system/system_clock.h"
#include "resources/commands.h"
#include "tests/support/temp_dir.h"

namespace {

struct Comparison {
  double doubled = 0;  // share of the bitmap's pixels shown as a 2 x 2 block of their colour
  double uniform = 0;  // share of 2 x 2 blocks of a single colour
};

Comparison CompareAt(const QImage& bitmap, const QImage& shown, QPoint origin) {
  int doubled = 0, uniform = 0;
  for (int y = 0; y < bitmap.height(); ++y) {
    for (int x = 0; x < bitmap.width(); ++x) {
      const int u = origin.x() + 2 * x;
      const int v = origin.y() + 2 * y;
      const QRgb a = shown.pixel(u, v);
      const bool same =
          a == shown.pixel(u + 1, v) && a == shown.pixel(u, v + 1) && a == shown.pixel(u + 1, v + 1);
      uniform += same;
      doubled += same && a == bitmap.pixel(x, y);
    }
  }
  const double all = double(bitmap.width()) * bitmap.height();
  return {doubled / all, uniform / all};
}

// How well the bitmap shows, doubled, at the best place within the shown device pixels.
Comparison FindDoubled(const QImage& bitmap, const QImage& shown) {
  Comparison best;
  for (int v = 0; v + 2 * bitmap.height() <= shown.height(); ++v) {
    for (int u = 0; u + 2 * bitmap.width() <= shown.width(); ++u) {
      const Comparison c = CompareAt(bitmap, shown, {u, v});
      if (c.doubled > best.doubled) best = c;
    }
  }
  return best;
}

QImage Grab(QWidget& widget) {
  return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QImage Bitmap(const char* name) {
  return LoadBitmapResource(name).toImage().convertToFormat(QImage::Format_RGB32);
}

// The checks at 200%, registered below only in the process started at that scale.
void LaidOutAsAt100AndDrawnSharpAtTwiceTheSize() {
  ASSERT_EQ(qApp->devicePixelRatio(), 2);
  ScopedTempCurrentDir dir;
  ScopedTestClock clock({2026, 12, 22, 10, 8, 0});
  CalendarApp app;
  app.InitMainWindow();
  app.Frame().resize(800, 560);
  app.Frame().show();
  QApplication::processEvents();
  CalendarWindow& window = app.Window();

  // Buttons: their bitmaps doubled, pixel for pixel, at the 50 by 40 of 100%.
  QWidget* next = app.Frame().ButtonFor(cmd::kNextPhoto);
  const QImage nextShown = Grab(*next);
  EXPECT_EQ(nextShown.size(), next->size() * 2);
  EXPECT_EQ(FindDoubled(Bitmap("button-next-1"), nextShown).doubled, 1.0);

  // The clock: placed and sized as at 100%, its face and hands drawn at the screen's own
  // resolution, not the bitmap doubled.
  TVbxMhClock& clockControl = window.Clock();
  EXPECT_EQ(clockControl.geometry(),
            QRect(window.width() / 2 + 5 + (window.width() / 2 - 25) / 4 + 5, 20, 128, 128));
  const QImage clockShown = Grab(clockControl);
  const QImage doubled = Bitmap("clock-face-18").scaled(256, 256);
  const QImage finer = ClockFaceAt(2).toImage().convertToFormat(QImage::Format_RGB32);
  // Where the finer face and the doubled bitmap differ (edges, marks, numerals), the finer
  // one shows, but for the hands over it.
  int differing = 0, finerShown = 0;
  for (int y = 0; y < finer.height(); ++y) {
    for (int x = 0; x < finer.width(); ++x) {
      if (finer.pixel(x, y) == doubled.pixel(x, y)) continue;
      ++differing;
      finerShown += finer.pixel(x, y) == clockShown.pixel(x, y);
    }
  }
  ASSERT_GT(differing, 1000);
  EXPECT_GT(finerShown, differing * 9 / 10);

  // The calendar: at the place of 100%, the selected day filled over the same logical cell,
  // the text at full resolution.
  TVbxMh3dCalendar& calendar = window.Calendar();
  const int w = window.width();
  const int h = window.height();
  EXPECT_EQ(calendar.geometry(), QRect(w / 2 + 30, h - h / 2 - 25, (w - 40) - (w / 2 + 30),
                                       (h - 25) - (h - h / 2 - 25)));
  const QImage shown = Grab(calendar);
  // The day numbers are blue as the selection is: the cell with the most blue is the filled one.
  std::map<QDate, int> bluePixels;
  for (int y = 0; y < shown.height(); ++y) {
    for (int x = 0; x < shown.width(); ++x) {
      if (shown.pixel(x, y) != qRgb(0, 0, 255)) continue;
      if (const QDate day = calendar.DayAt(QPoint(x / 2, y / 2)); day.isValid()) ++bluePixels[day];
    }
  }
  ASSERT_FALSE(bluePixels.empty());
  const auto filled = std::max_element(bluePixels.begin(), bluePixels.end(),
                                       [](const auto& a, const auto& b) { return a.second < b.second; });
  EXPECT_EQ(filled->first, QDate(2026, 12, 22));
  // Filled over the whole cell at the device's resolution: four device pixels per logical one.
  EXPECT_GT(filled->second, 4 * (calendar.width() / 7 - 4) * (calendar.height() / 8 - 4) / 2);
  const QImage logical = shown.scaled(calendar.size());
  EXPECT_LT(CompareAt(logical, shown, {0, 0}).uniform, 0.99);
}

// A fitted JPEG is read for the frame's device pixels, twice its size in the window's, so the
// photo shows as much detail as the screen has.
void AFittedPhotoIsReadForTheScreensOwnPixels() {
  ASSERT_EQ(qApp->devicePixelRatio(), 2);
  ScopedTempCurrentDir dir;
  QImage detail(1600, 1200, QImage::Format_RGB32);
  for (int y = 0; y < detail.height(); ++y) {
    for (int x = 0; x < detail.width(); ++x) {
      detail.setPixel(x, y, ((x / 4 + y / 4) % 2) ? qRgb(230, 200, 40) : qRgb(20, 40, 120));
    }
  }
  ASSERT_TRUE(detail.save(QStringLiteral("detail.jpg"), "JPEG", 90));
  CalendarApp app;
  app.InitMainWindow();
  app.Frame().resize(800, 560);
  app.Frame().show();
  CalendarWindow& window = app.Window();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window.Photos().PhotoPending(); }));
  QApplication::processEvents();
  ASSERT_NE(window.Photos().CurrentPhoto(), nullptr);
  const Rect frame = PhotoRect(window.Style(), window.width(), window.height());
  const TPhoto& photo = *window.Photos().CurrentPhoto();
  EXPECT_GE(photo.Width(), 2 * frame.Width());
  EXPECT_GE(photo.Height(), 2 * frame.Height());
}

// With Smooth scaling the photo is smoothed for the device pixels, not smoothed at the
// window's size and then doubled into 2 x 2 blocks.
void ASmoothPhotoIsSmoothedForTheScreensOwnPixels() {
  ASSERT_EQ(qApp->devicePixelRatio(), 2);
  ScopedTempCurrentDir dir;
  WriteFile("solven.ini", "[PHOTO]\nscaling=smooth\n");
  QImage noise(900, 700, QImage::Format_RGB32);
  std::uint32_t state = 7;
  for (int y = 0; y < noise.height(); ++y) {
    for (int x = 0; x < noise.width(); ++x) {
      state = state * 1664525u + 1013904223u;
      noise.setPixel(x, y, state | 0xFF000000u);
    }
  }
  ASSERT_TRUE(noise.save(QStringLiteral("noise.png")));
  CalendarApp app;
  app.InitMainWindow();
  app.Frame().resize(800, 560);
  app.Frame().show();
  CalendarWindow& window = app.Window();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window.Photos().PhotoPending(); }));
  ASSERT_TRUE(window.Photos().Options().smoothScaling);
  QApplication::processEvents();
  const Rect frame = PhotoRect(window.Style(), window.width(), window.height());
  const QImage shown = Grab(window);
  ASSERT_EQ(shown.size(), window.size() * 2);
  // Inside the frame (a few pixels in from its edges), 2 x 2 blocks of one colour.
  int blocks = 0, uniform = 0;
  for (int y = frame.top + 4; y < frame.bottom - 4; ++y) {
    for (int x = frame.left + 4; x < frame.right - 4; ++x) {
      const QRgb a = shown.pixel(2 * x, 2 * y);
      ++blocks;
      uniform += a == shown.pixel(2 * x + 1, 2 * y) && a == shown.pixel(2 * x, 2 * y + 1) &&
                 a == shown.pixel(2 * x + 1, 2 * y + 1);
    }
  }
  ASSERT_GT(blocks, 10000);
  EXPECT_LT(uniform, blocks / 10);
}

class At200 : public ::testing::Test {
 public:
  explicit At200(void (*body)()) : body_(body) {}
  void TestBody() override { body_(); }

 private:
  void (*body_)();
};

// Only a process started at 200% has these tests, so the suite's own run at 100% lists none of
// them as skipped; the test below starts that process and requires all of them to pass.
const bool kAt200Registered = [] {
  if (qgetenv("QT_SCALE_FACTOR") != "2") return false;
  for (const auto& [name, body] :
       {std::pair{"LaidOutAsAt100AndDrawnSharpAtTwiceTheSize", &LaidOutAsAt100AndDrawnSharpAtTwiceTheSize},
        std::pair{"AFittedPhotoIsReadForTheScreensOwnPixels", &AFittedPhotoIsReadForTheScreensOwnPixels},
        std::pair{"ASmoothPhotoIsSmoothedForTheScreensOwnPixels", &ASmoothPhotoIsSmoothedForTheScreensOwnPixels}}) {
    ::testing::RegisterTest("HighResolutionAt200", name, nullptr, nullptr, __FILE__, __LINE__,
                            [body = body]() -> ::testing::Test* { return new At200(body); });
  }
  return true;
}();

TEST(HighResolution, TheWindowPassesItsChecksAt200Percent) {
  QProcess child;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("2"));
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  child.setProcessEnvironment(environment);
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start(QCoreApplication::applicationFilePath(),
              {QStringLiteral("--gtest_filter=HighResolutionAt200.*")});
  ASSERT_TRUE(child.waitForFinished(60000));
  const QString output = QString::fromUtf8(child.readAll());
  EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
  EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 3 tests"))) << output.toStdString();
  EXPECT_FALSE(output.contains(QStringLiteral("SKIPPED"))) << output.toStdString();
}

}  // namespace
