// The regression inputs of fuzz/regressions: each is refused or loads and draws, as its line
// says; the bombs among them are still what make-hostile writes; the largest real photos of
// each reader still load and show.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <filesystem>
#include <map>
#include <string>

#include "imaging/photo_factory.h"
#include "imaging/photo_kind.h"
#include "platform/drawing/painter_context.h"
#include "tests/support/bmp_fixture.h"
#include "tests/support/hostile_files.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFit = 1;
constexpr int kOriginal = 2;
constexpr QRgb kBackground = 0xFFC0C0C0;

const fs::path kRegressions = fs::path(SOLVENNA_SOURCE_DIR) / "fuzz" / "regressions";

// Whether each kept input loads. A picture is refused when its reader's budget says so; one
// that loads must then show within the drawing's own limits.
const std::map<std::string, bool> kLoads = {
    {"gif-claims-22000x22000.gif", false},
    {"jpeg-baseline-claims-22000x22000.jpg", false},
    {"jpeg-grey-baseline-claims-22000x22000.jpg", false},
    {"jpeg-progressive-claims-22000x22000.jpg", false},
    {"jpeg-arithmetic-claims-22000x22000.jpg", false},
    {"jpeg-progressive-8000x8000-990-scans.jpg", false},
    {"jpeg-progressive-4096x4096-170-scans.jpg", false},
    {"bmp-rle8-claims-22000x22000.bmp", true},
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
    ++files;
    const auto expected = kLoads.find(name);
    ASSERT_NE(expected, kLoads.end()) << name << " has no line in the table";
    const auto photo = CreatePhoto(PhotoKindOf(name));
    ASSERT_NE(photo, nullptr) << name;
    ASSERT_EQ(photo->Load(entry.path().c_str()) != 0, expected->second) << name;
    if (!expected->second) {
      EXPECT_FALSE(photo->Data().HasDib()) << name;
      continue;
    }
    // The whole window shows the picture's top-left corner, in both forms.
    for (const int format : {kFit, kOriginal}) {
      const QImage shown = Drawn(*photo, format);
      EXPECT_NE(shown.pixel(0, 0), kBackground) << name << " format " << format;
      EXPECT_NE(shown.pixel(639, 479), kBackground) << name << " format " << format;
    }
  }
  EXPECT_EQ(files, int(kLoads.size()));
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
