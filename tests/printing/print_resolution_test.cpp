// A photo's resolution on paper in its place on the page, and the note that names the photos
// printed below print resolution.
#include "printing/print_resolution.h"

#include <gtest/gtest.h>

namespace {

TEST(PrintResolution, PixelsPerInchInTheirPlace) {
  struct Case {
    Size picture, frame;
    int dpi;
    bool keep;
    int ppi;
  };
  const Case cases[] = {
      // A 320 x 240 photo over the top half of a Letter page at 300 dpi.
      {{320, 240}, {2400, 1565}, 300, false, 40},
      {{320, 240}, {2400, 1565}, 300, true, 46},
      // Stretched, the fewer pixels of the two directions count.
      {{4000, 1000}, {2000, 2000}, 300, false, 150},
      {{4000, 1000}, {2000, 2000}, 300, true, 600},
      {{4000, 3000}, {2400, 1565}, 600, false, 1000},
      // A few pixels on a page still have a resolution.
      {{8, 8}, {2550, 3300}, 300, false, 1},
      {{0, 240}, {2400, 1565}, 300, false, 0},
      {{320, 240}, {0, 0}, 300, false, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PrintedPpi(c.picture, c.frame, c.dpi, c.keep), c.ppi)
        << c.picture.cx << "x" << c.picture.cy << " keep " << c.keep;
  }
}

TEST(PrintResolution, PhotoFramesOfTheStyles) {
  EXPECT_EQ(PhotoFrameOf(PrintStyle::kMonthBelow, {2400, 3150}), (Size{2400, 1565}));
  EXPECT_EQ(PhotoFrameOf(PrintStyle::kPhotoOnly, {2400, 3150}), (Size{2400, 3150}));
  EXPECT_EQ(PhotoFrameOf(PrintStyle::kYearOnly, {2400, 3150}), std::nullopt);
}

TEST(PrintResolution, TheNoteNamesEachPhotoWithItsResolution) {
  EXPECT_EQ(LowResolutionNote({}), "");
  EXPECT_EQ(LowResolutionNote({{"lake.jpg", 45}}),
            "lake.jpg prints at 45 ppi, below 150 ppi, and may look blurred.");
  EXPECT_EQ(LowResolutionNote({{"a.gif", 39}, {"b.bmp", 120}}),
            "These photos print below 150 ppi and may look blurred: a.gif (39 ppi), b.bmp "
            "(120 ppi).");
  EXPECT_EQ(LowResolutionNote({{"1", 1}, {"2", 2}, {"3", 3}, {"4", 4}, {"5", 5}, {"6", 6}}),
            "These photos print below 150 ppi and may look blurred: 1 (1 ppi), 2 (2 ppi), 3 (3 "
            "ppi), 4 (4 ppi) and 2 more.");
}

}  // namespace
