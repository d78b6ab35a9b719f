// The regression inputs of fuzz/regressions: each is refused (with its reason) or loads and
// draws, as its line says; the bombs among them are still what make-hostile writes; the largest
// real photos of each reader still load and show.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "imaging/photo_factory.h"
#include "imaging/photo_kind.h"
#include "platform/drawing/painter_context.h"
#include "fixtures/bmp_fixture.h"
#include "fixtures/hostile_files.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFit = 1;
constexpr int kOriginal = 2;
constexpr QRgb kBackground = 0xFFC0C0C0;

const fs::path kRegressions = fs::path(SOLVENNA_SOURCE_DIR) / "fuzz" / "regressions";

// What each kept input does: loads (and must then show within the drawing's own limits) or is
// refused, for the reason given where its reader's budget decides it.
struct Outcome {
  bool loads;
  std::optional<PhotoFailure> reason;
};
constexpr Outcome kLoads{true, std::nullopt};
constexpr Outcome kRefused{false, std::nullopt};
constexpr Outcome RefusedAs(PhotoFailure reason) { return {false, reason}; }

const std::map<std::string, Outcome> kOutcomes = {
    {"gif-claims-22000x22000.gif", RefusedAs(PhotoFailure::kTooLargeForMemory)},
    {"jpeg-baseline-claims-22000x22000.jpg", kRefused},
    {"jpeg-grey-baseline-claims-22000x22000.jpg", kRefused},
    {"jpeg-progressive-claims-22000x22000.jpg", kRefused},
    {"jpeg-arithmetic-claims-22000x22000.jpg", kRefused},
    {"jpeg-progressive-8000x8000-990-scans.jpg", kRefused},
    {"jpeg-progressive-4096x4096-170-scans.jpg", kRefused},
    {"bmp-rle8-claims-22000x22000.bmp", kLoads},
    {"png-rgba-interlaced-claims-11000x11000.png", RefusedAs(PhotoFailure::kTooLargeForFile)},
    {"png-rgb-claims-13000x13000.png", RefusedAs(PhotoFailure::kTooLargeForFile)},
    {"png-rgba16-interlaced-claims-8000x8000.png", RefusedAs(PhotoFailure::kTooLargeForFile)},
    {"png-grey-claims-32767x32767.png", RefusedAs(PhotoFailure::kTooLargeForFile)},
    {"png-text-chunk-claims-1.7-gb.png", RefusedAs(PhotoFailure::kDamaged)},
    {"webp-lossless-alpha-claims-11000x11000.webp", RefusedAs(PhotoFailure::kTooLargeForFile)},
    {"webp-lossless-claims-16383x16383.webp", RefusedAs(PhotoFailure::kTooLargeForFile)},
    {"heif-claims-8000x8000.heic", RefusedAs(PhotoFailure::kTooLargeForFile)},
    {"heif-item-sides-beyond-budget.heic", RefusedAs(PhotoFailure::kTooLargeForMemory)},
};

// Draws the photo into a 640 x 480 window surface as the main window does.
QImage Drawn(TPhoto& photo, int format) {
  QImage surface(640, 480, QImage::Format_RGB32);
  surface.fill(kBackground);
  QPainter painter(&surface);
  PainterContext dc(painter);
  photo.Draw(dc, 0, 0, 0, 0, 640, 480, format, rop::kSrcCopy);
  return surface;
}

TEST(HostilePhotos, EveryKeptInputIsRefusedOrLoadsAndDraws) {
  int files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(kRegressions)) {
    const std::string name = entry.path().filename().string();
    if (!entry.is_regular_file() || name == "README.md") continue;
    // The iCalendar import keeps its own inputs here; its tests read them.
    if (entry.path().parent_path().filename() == "ics_import") continue;
    ++files;
    const auto expected = kOutcomes.find(name);
    ASSERT_NE(expected, kOutcomes.end()) << name << " has no line in the table";
    const auto photo = CreatePhoto(PhotoKindOf(name));
    ASSERT_NE(photo, nullptr) << name;
    ASSERT_EQ(photo->Load(entry.path().c_str()) != 0, expected->second.loads) << name;
    if (!expected->second.loads) {
      EXPECT_FALSE(photo->Data().HasDib()) << name;
      EXPECT_NE(photo->Reason().failure, PhotoFailure::kNone) << name;
      if (expected->second.reason) {
        EXPECT_EQ(int(photo->Reason().failure), int(*expected->second.reason)) << name;
      }
      continue;
    }
    // The whole window shows the picture's top-left corner, in both forms.
    for (const int format : {kFit, kOriginal}) {
      const QImage shown = Drawn(*photo, format);
      EXPECT_NE(shown.pixel(0, 0), kBackground) << name << " format " << format;
      EXPECT_NE(shown.pixel(639, 479), kBackground) << name << " format " << format;
    }
  }
  EXPECT_EQ(files, int(kOutcomes.size()));
}

TEST(HostilePhotos, KeptBombsAreWhatTheGeneratorWrites) {
  for (const HostileFile& file : HostileFiles()) {
    const std::string format = file.name.substr(0, file.name.find('-'));
    EXPECT_EQ(ReadFile(kRegressions / format / file.name), file.bytes) << file.name;
  }
}

TEST(HostilePhotos, ALargeRealBmpStillLoadsAndShows) {
  const ScopedTempCurrentDir dir;
  BmpFixture bmp;
  bmp.width = 6000;
  bmp.height = 4000;
  bmp.bitCount = 24;
  WriteFile("large.bmp", bmp.File());
  const auto photo = CreatePhoto(PhotoKindOf("large.bmp"));
  ASSERT_EQ(photo->Load("large.bmp"), 1);
  EXPECT_EQ(photo->Width(), 6000);
  for (const int format : {kFit, kOriginal}) {
    const QImage shown = Drawn(*photo, format);
    EXPECT_NE(shown.pixel(320, 240), kBackground) << format;
  }
}

}  // namespace
