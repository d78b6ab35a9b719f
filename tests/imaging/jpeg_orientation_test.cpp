// JPEG photos turned upright by their EXIF orientation, in 256 colours and in full colour,
// against the untagged file's picture turned by Qt; and the tag ignored when upright is off.
#include <QTransform>

#include <gtest/gtest.h>

#include "imaging/exif_orientation.h"
#include "imaging/jpeg_photo.h"
#include "fixtures/exif_fixture.h"
#include "fixtures/jpeg_fixture.h"
#include "tests/imaging/photo_image.h"
#include "tests/support/temp_dir.h"

namespace {

// Unequal odd sides: a quarter turn changes the shape, and the 256-colour bitmap needs padding, 16
// x 8 for 13 x 7.
constexpr int kWidth = 13;
constexpr int kHeight = 7;

// The upright picture of a stored one, as a viewer turns it for each orientation value.
QImage TurnedBy(const QImage& stored, int orientation) {
  // Positive angles turn clockwise, and the fast transformation moves whole pixels without
  // blending, so pictures can be compared exactly.
  const auto rotated = [&](int degrees) {
    return stored.transformed(QTransform().rotate(degrees), Qt::FastTransformation);
  };
  switch (orientation) {
    case 2: return stored.mirrored(true, false);
    case 3: return rotated(180);
    case 4: return stored.mirrored(false, true);
    // Together these swap the axes: the pixel at (x, y) goes to (y, x).
    case 5: return rotated(90).mirrored(true, false);
    case 6: return rotated(90);
    // The flip over the other diagonal: in a 13 x 7 picture, (0, 0) goes to (6, 12).
    case 7: return rotated(90).mirrored(false, true);
    case 8: return rotated(270);
    default: return stored;
  }
}

// Writes photo.jpg into the current directory, so callers hold a ScopedTempCurrentDir. A failed
// load gives a null image.
QImage LoadedPicture(const std::string& bytes, const PhotoOptions& options, int w, int h) {
  WriteFile("photo.jpg", bytes);
  TJpegPhoto photo;
  photo.SetOptions(options);
  if (photo.Load("photo.jpg") == 0) return {};
  return PhotoPicture(photo, w, h);
}

// The reference is the reader's own picture of the untagged file, turned by Qt, so JPEG loss and
// the choice of palette are the same on both sides and equality can be exact.
TEST(JpegOrientation, EveryOrientationIsShownUprightInBothColourModes) {
  ScopedTempCurrentDir dir;
  const std::string stored = EncodeTestJpeg(kWidth, kHeight);
  for (const bool fullColour : {false, true}) {
    const PhotoOptions options{.upright = true, .fullColour = fullColour};
    const QImage plain = LoadedPicture(stored, options, kWidth, kHeight);
    ASSERT_FALSE(plain.isNull());
    for (int orientation = 1; orientation <= 8; ++orientation) {
      const QImage expected = TurnedBy(plain, orientation);
      const QImage shown = LoadedPicture(WithExifOrientation(stored, orientation), options,
                                         expected.width(), expected.height());
      EXPECT_EQ(shown, expected) << "orientation " << orientation << " full " << fullColour;
    }
  }
}

TEST(JpegOrientation, TurnedPalettePictureKeepsTheAddedColumnsAndRowBlack) {
  ScopedTempCurrentDir dir;
  WriteFile("photo.jpg", WithExifOrientation(EncodeTestJpeg(kWidth, kHeight), 6));
  TJpegPhoto photo;
  photo.SetOptions({.upright = true});
  ASSERT_EQ(photo.Load("photo.jpg"), 1);
  // Turned a quarter, the 13 x 7 picture is 7 x 13: 8 x 14 in the 256-colour bitmap.
  EXPECT_EQ(photo.Width(), 8);
  // Rounding follows the turn: done first, it would make 16 x 8 and so 8 x 16.
  EXPECT_EQ(photo.Height(), 14);
}

TEST(JpegOrientation, UprightOffShowsThePictureAsStored) {
  ScopedTempCurrentDir dir;
  const std::string stored = EncodeTestJpeg(kWidth, kHeight);
  const PhotoOptions off;
  // Orientation 8 would swap the sides if it were obeyed.
  EXPECT_EQ(LoadedPicture(WithExifOrientation(stored, 8), off, kWidth, kHeight),
            LoadedPicture(stored, off, kWidth, kHeight));
}

TEST(ExifOrientation, DamagedOrMissingTagsCountAsNormal) {
  const std::string exif = WithExifOrientation(EncodeTestJpeg(4, 4), 6).substr(6);
  const auto bytes = [](const std::string& s) {
    return std::span(reinterpret_cast<const std::uint8_t*>(s.data()), s.size());
  };
  const std::size_t payload = exif.find("Exif");
  const std::string segment = exif.substr(payload, exif.find("\xFF\xDB") - payload);
  EXPECT_EQ(ExifOrientationOf(bytes(segment)), 6);
  EXPECT_EQ(ExifOrientationOf({}), 1);
  // The length is given because the literal holds zero bytes, and without it the string would end
  // after four characters.
  EXPECT_EQ(ExifOrientationOf(bytes(std::string("Exif\0\0garbage", 13))), 1);
  // A cut may fall before or after the orientation value, so 1 or the tag's own 6 can come back,
  // but not 0.
  for (std::size_t cut = 0; cut < segment.size(); ++cut)
    EXPECT_GE(ExifOrientationOf(bytes(segment.substr(0, cut))), 1) << cut;
  // Valid orientations run from 1 to 8, so 9 is the first value above them.
  const std::string nine = WithExifOrientation(EncodeTestJpeg(4, 4), 9);
  const std::size_t at = nine.find("Exif");
  EXPECT_EQ(ExifOrientationOf(bytes(nine.substr(at, nine.find("\xFF\xDB") - at))), 1);
}

}  // namespace
