// JPEG photos in full colour: a 24-bit bitmap of the picture's own size, equal to Qt's own
// decoding of the file, for colour, grey and four-component files; read (as 256-colour photos
// are) at a reduced scale that still covers the frame it is fitted to.
#include <QImage>

#include <gtest/gtest.h>

#include "imaging/jpeg_decompress.h"
#include "imaging/jpeg_photo.h"
#include "fixtures/exif_fixture.h"
#include "fixtures/jpeg_fixture.h"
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

TEST(JpegFullColour, ReductionIsTheLargestThatStillCoversTheFrame) {
  struct Case {
    std::uint32_t w, h, coverW, coverH;
    int expected;
  };
  for (const Case& c : {Case{6000, 4000, 1280, 1024, 2}, Case{6000, 4000, 640, 400, 8},
                        Case{6000, 4000, 1500, 1000, 4}, Case{641, 481, 81, 61, 8},
                        Case{641, 481, 82, 61, 4}, Case{100, 100, 101, 50, 1},
                        Case{100, 100, 0, 0, 1}, Case{100, 100, 10, 0, 1}}) {
    EXPECT_EQ(JpegReductionFor(c.w, c.h, c.coverW, c.coverH), c.expected)
        << c.w << "x" << c.h << " cover " << c.coverW << "x" << c.coverH;
  }
}

TEST(JpegFullColour, AFittedPhotoIsReadReducedInEitherColourForm) {
  ScopedTempCurrentDir dir;
  struct Case {
    int orientation;
    PhotoOptions options;
    int reduction, width, height;
  };
  for (const Case& c : {
           Case{1, {.fullColour = true, .fitFrame = {10, 6}}, 4, 11, 6},
           // Turned, the frame is for the picture as shown: 23 x 41 read as 6 x 11.
           Case{6, {.upright = true, .fullColour = true, .fitFrame = {6, 10}}, 4, 6, 11},
           Case{1, {.fullColour = true}, 1, 41, 23},             // original form needs it all
           // 256 colours: 6 x 11 shrunk to the frame, 6 x 10, in a bitmap rounded up to 8 x 10;
           // its reduction is the file's 41 over those 10 rows, rounded up.
           Case{6, {.upright = true, .fitFrame = {6, 10}}, 5, 8, 10},
       }) {
    WriteFile("photo.jpg", WithExifOrientation(EncodeTestJpeg(41, 23), c.orientation));
    TJpegPhoto photo;
    photo.SetOptions(c.options);
    ASSERT_EQ(photo.Load("photo.jpg"), 1);
    EXPECT_EQ(photo.Reduction(), c.reduction) << c.orientation;
    EXPECT_EQ(photo.Width(), c.width) << c.orientation;
    EXPECT_EQ(photo.Height(), c.height) << c.orientation;
  }
}

}  // namespace
