// JPEGs read for printing (and fitted 256-colour ones) at the smallest eighth of their size that
// covers the place they go into, while full-colour screen frames keep 1/2, 1/4 and 1/8.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include "fixtures/exif_fixture.h"
#include "fixtures/jpeg_fixture.h"
#include "imaging/jpeg_decompress.h"
#include "imaging/jpeg_photo.h"
#include "tests/imaging/photo_image.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(JpegEighths, TheSmallestEighthThatCoversBothSides) {
  struct Case {
    std::uint32_t w, h, coverW, coverH;
    int expected;
  };
  for (const Case& c : {Case{4000, 3000, 2400, 1565, 5},  // half size, 2000 wide, is too small
                        Case{4000, 3000, 2500, 1875, 5}, Case{4000, 3000, 2501, 1, 6},
                        Case{4000, 3000, 1, 1876, 6}, Case{4000, 3000, 500, 375, 1},
                        Case{4000, 3000, 3501, 100, 8}, Case{4000, 3000, 4001, 1, 8},
                        Case{9, 9, 2, 2, 1},  // 9 x 1/8 rounds up to 2
                        Case{100, 100, 0, 0, 8}, Case{100, 100, 10, 0, 8}}) {
    EXPECT_EQ(JpegEighthsFor(c.w, c.h, c.coverW, c.coverH), c.expected)
        << c.w << "x" << c.h << " cover " << c.coverW << "x" << c.coverH;
  }
}

// Red on the left half, blue on the right.
std::string RedAndBlue(int width, int height) {
  return EncodeJpeg(width, height, 3, [width](int x, int, int c) {
    const bool left = x < width / 2;
    return std::uint8_t(c == 0 ? (left ? 220 : 20) : c == 2 ? (left ? 20 : 220) : 30);
  });
}

TEST(JpegEighths, APrintReadTakesTheCoveringEighthAndTheScreenKeepsItsHalves) {
  ScopedTempCurrentDir dir;
  struct Case {
    const char* what;
    int orientation;
    PhotoOptions options;
    int width, height;
  };
  const Size place{240, 157};  // half of 400 x 300 is too small; 5/8 is 250 x 188
  for (const Case& c : {
           Case{"print, full colour", 1, {.fullColour = true, .fitFrame = place, .inEighths = true}, 250, 188},
           // 256 colours are decoded at a halving, here the full size, and shrunk to the place,
           // its height rounded up to an even one.
           Case{"print, 256 colours", 1, {.fitFrame = place, .inEighths = true}, 240, 158},
           // Turned, the place is for the picture as shown.
           Case{"print, turned", 6,
                {.upright = true, .fullColour = true, .fitFrame = {157, 240}, .inEighths = true},
                188, 250},
           Case{"screen", 1, {.fullColour = true, .fitFrame = place}, 400, 300},
       }) {
    WriteFile("photo.jpg", WithExifOrientation(RedAndBlue(400, 300), c.orientation));
    TJpegPhoto photo;
    photo.SetOptions(c.options);
    ASSERT_EQ(photo.Load("photo.jpg"), 1) << c.what;
    EXPECT_EQ(photo.Width(), c.width) << c.what;
    EXPECT_EQ(photo.Height(), c.height) << c.what;
    // Read smaller or not, the whole picture's size as shown is known (the print dialogs tell
    // from it which photos would print coarsely).
    const Size whole = photo.PictureSize();
    const Size expected = c.orientation == 6 ? Size{300, 400} : Size{400, 300};
    EXPECT_TRUE(whole == expected) << c.what << ": " << whole.cx << "x" << whole.cy;
    if (c.orientation != 1) continue;
    // The scaled picture is the picture: red at its left quarter, blue at its right.
    const QImage picture = PhotoPicture(photo, c.width, c.height);
    ASSERT_FALSE(picture.isNull()) << c.what;
    const QColor left = picture.pixelColor(c.width / 4, c.height / 2);
    const QColor right = picture.pixelColor(c.width * 3 / 4, c.height / 2);
    EXPECT_GT(left.red(), 180) << c.what;
    EXPECT_LT(left.blue(), 60) << c.what;
    EXPECT_GT(right.blue(), 180) << c.what;
    EXPECT_LT(right.red(), 60) << c.what;
  }
}

}  // namespace
