// JPEG photos in full colour: a 24-bit bitmap of the picture's own size, equal to Qt's own
// decoding of the file, for colour, grey and four-component files.
#include <QImage>

#include <gtest/gtest.h>

#include "imaging/jpeg_photo.h"
#include "tests/imaging/jpeg_fixture.h"
#include "tests/imaging/photo_image.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(JpegFullColour, ColourAndGreyFilesEqualQtsDecoding) {
  ScopedTempCurrentDir dir;
  for (const int components : {3, 1}) {
    WriteFile("photo.jpg", EncodeTestJpeg(41, 23, components));
    TJpegPhoto photo;
    photo.SetOptions({.fullColour = true});
    ASSERT_EQ(photo.Load("photo.jpg"), 1);
    EXPECT_EQ(photo.Width(), 41);
    EXPECT_EQ(photo.Height(), 23);
    EXPECT_EQ(photo.ColorCount(), 0);
    const QImage reference = QImage("photo.jpg").convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(PhotoPicture(photo, 41, 23), reference) << components << " components";
  }
}

TEST(JpegFullColour, FourComponentFileTurnsItsInksIntoColour) {
  ScopedTempCurrentDir dir;
  // Full magenta ink and no other (the encoder marks its inks inverted, 255 none): red and
  // blue stay, green goes.
  WriteFile("photo.jpg",
            EncodeJpeg(8, 8, 4, [](int, int, int c) { return std::uint8_t(c == 1 ? 0 : 255); }));
  TJpegPhoto photo;
  photo.SetOptions({.fullColour = true});
  ASSERT_EQ(photo.Load("photo.jpg"), 1);
  const QRgb pixel = PhotoPicture(photo, 8, 8).pixel(4, 4);
  EXPECT_GT(qRed(pixel), 240);
  EXPECT_LT(qGreen(pixel), 15);
  EXPECT_GT(qBlue(pixel), 240);
}

}  // namespace
