// Photo objects: the kind of a file name, the class made for each kind, the colour-count rule
// the drawing relies on, the image data's reference count, and the image type JPEG builds in.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "imaging/bmp_photo.h"
#include "imaging/dib_image.h"
#include "imaging/gif_photo.h"
#include "imaging/jpeg_photo.h"
#include "imaging/photo_factory.h"
#include "imaging/photo_kind.h"
#include "fixtures/bmp_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

// Only the text after the last dot of the last path part counts, and its case does not.
// "/photos/x.tar.Bmp" is a bitmap, while "/dir.jpg/photo" has no kind because its dot belongs to a
// directory. A name that is nothing but an extension, such as ".gif", still has a kind.
TEST(Photo, KindComesFromTheTextAfterTheLastDot) {
  struct Case {
    const char* name;
    PhotoKind kind;
  };
  for (const Case& c :
       {Case{"PHOTO.JPG", kPhotoJpeg}, Case{"a.jpg", kPhotoJpeg}, Case{"b.GIF", kPhotoGif},
        Case{"d.bmp", kPhotoBmp}, Case{"/photos/x.tar.Bmp", kPhotoBmp},
        Case{"photo.jpeg", kPhotoJpeg}, Case{"photo", kPhotoNone}, Case{"photo.", kPhotoNone},
        Case{"/dir.jpg/photo", kPhotoNone}, Case{"photo.jpg.txt", kPhotoNone},
        Case{".gif", kPhotoGif}, Case{"", kPhotoNone}, Case{"a.PNG", kPhotoPng},
        Case{"b.WebP", kPhotoWebp}, Case{"c.JPEG", kPhotoJpeg}, Case{"d.png.webp", kPhotoWebp},
        Case{"e.HEIC", kPhotoHeif}, Case{"f.heif", kPhotoHeif}})
    EXPECT_EQ(PhotoKindOf(c.name), c.kind) << c.name;
}

TEST(Photo, FactoryMakesTheClassOfTheKind) {
  EXPECT_NE(dynamic_cast<TGifPhoto*>(CreatePhoto(kPhotoGif).get()), nullptr);
  EXPECT_NE(dynamic_cast<TBmpPhoto*>(CreatePhoto(kPhotoBmp).get()), nullptr);
  EXPECT_NE(dynamic_cast<TJpegPhoto*>(CreatePhoto(kPhotoJpeg).get()), nullptr);
  // Numbers without a photo class give a null pointer, so the result needs a check before use.
  for (const int kind : {0, 4, 8, -1}) EXPECT_EQ(CreatePhoto(kind), nullptr) << kind;
  const auto photo = CreatePhoto(PhotoKindOf("PHOTO.JPG"));
  ASSERT_NE(photo, nullptr);
  // A new photo starts with one reference and holds no bitmap until Load has filled it.
  EXPECT_EQ(photo->RefCount(), 1);
  EXPECT_FALSE(photo->Data().HasDib());
}

TEST(Photo, BaseClassLoadsNothing) {
  TPhoto photo;
  EXPECT_EQ(photo.Load("anything.bmp"), 0);
  EXPECT_EQ(photo.ColorCount(), 0);
  EXPECT_EQ(photo.Width(), 0);
}

// A non-zero clrUsed decides the count, even at 24 bits. With zero the bit count does: 4 bits give
// 1 << 4 = 16 colours, while 24 and 32 bits give none.
TEST(Photo, ColourCountByClrUsedOrBitCount) {
  ScopedTempCurrentDir dir;
  struct Case {
    std::uint16_t bitCount;
    std::uint32_t clrUsed;
    std::uint16_t count;
  };
  for (const Case& c : {Case{24, 0, 0}, Case{8, 0, 256}, Case{8, 20, 20}, Case{4, 0, 16},
                        Case{1, 0, 2}, Case{32, 0, 0}, Case{24, 3, 3}}) {
    BmpFixture f{.width = 2, .height = 2, .bitCount = c.bitCount, .clrUsed = c.clrUsed};
    // The table is written with exactly the expected number of entries, so the file agrees with
    // its header.
    f.colors.assign(c.count, 0x336699);
    WriteFile("photo.bmp", f.File());
    TBmpPhoto photo;
    ASSERT_EQ(photo.Load("photo.bmp"), 1);
    EXPECT_EQ(photo.ColorCount(), c.count) << c.bitCount << " bits, clrUsed " << c.clrUsed;
  }
  // Only the low 16 bits of biClrUsed count.
  const std::string block =
      BmpFixture{.width = 1, .height = 1, .bitCount = 8, .clrUsed = 0x10005}.Block();
  // 0x10005 is 65541, but its low half is 5, so neither 65541 nor the 256 of an 8-bit image comes
  // out.
  EXPECT_EQ(ColorCountOf({reinterpret_cast<const std::uint8_t*>(block.data()), block.size()}), 5);
}

TEST(DibImage, HeaderTableAndRowsOfTheRequestedSize) {
  std::optional<DibImage> image = DibImage::Create(101, 3, 256);
  ASSERT_TRUE(image.has_value());
  // These bytes are read again after SetColor below, so they must be a view of the image's own
  // memory and not a copy.
  const auto bytes = image->Bytes();
  // Rows are padded to a multiple of four bytes: 101 pixels of 8 bits take 101 bytes, rounded up
  // to 104.
  EXPECT_EQ(image->Stride(), 104u);
  ASSERT_EQ(bytes.size(), 40u + 1024u + 104u * 3u);
  EXPECT_EQ(ReadLe32(bytes.data()), 40u);
  EXPECT_EQ(std::int32_t(ReadLe32(bytes.data() + bih::kWidth)), 101);
  EXPECT_EQ(std::int32_t(ReadLe32(bytes.data() + bih::kHeight)), 3);
  EXPECT_EQ(ReadLe16(bytes.data() + bih::kPlanes), 1);
  EXPECT_EQ(ReadLe16(bytes.data() + bih::kBitCount), 8);
  EXPECT_EQ(ReadLe32(bytes.data() + bih::kCompression), kBiRgb);
  EXPECT_EQ(ReadLe32(bytes.data() + bih::kClrUsed), 256u);
  EXPECT_EQ(image->Bits(), bytes.data() + 40 + 1024);

  image->SetColor(255, 10, 20, 30);
  image->SetColor(256, 1, 2, 3);  // outside the table: ignored
  image->SetColor(-1, 1, 2, 3);
  const std::uint8_t* last = bytes.data() + 40 + 4 * 255;
  // A table entry is stored as blue, green, red and zero, so (10, 20, 30) reads 1e 14 0a 00. The
  // explicit length 4 keeps the closing zero byte in the expected string.
  EXPECT_EQ(std::string(last, last + 4), std::string("\x1e\x14\x0a\x00", 4));
  EXPECT_TRUE(std::all_of(bytes.begin() + 40 + 1024, bytes.end(), [](auto b) { return b == 0; }));

  // 16 colours need 4 bits a pixel: 16 pixels fill 8 bytes exactly. Two colours need 1 bit: 33
  // pixels take 5 bytes, padded to 8.
  EXPECT_EQ(DibImage::Create(16, 1, 16)->Stride(), 8u);
  EXPECT_EQ(DibImage::Create(33, 1, 2)->Stride(), 8u);
}

TEST(DibImage, RefusesEmptyOddOrOversizedImages) {
  EXPECT_FALSE(DibImage::Create(0, 5, 256).has_value());
  EXPECT_FALSE(DibImage::Create(5, 0, 256).has_value());
  EXPECT_FALSE(DibImage::Create(5, 5, 100).has_value());
  EXPECT_FALSE(DibImage::Create(32768, 2, 256).has_value());
  // Each side is allowed by itself here, so the refusal has to come from the product of the two.
  EXPECT_FALSE(DibImage::Create(32767, 32767, 256).has_value());  // 1 GiB of pixels
  EXPECT_TRUE(DibImage::Create(32767, 2, 256).has_value());
}

}  // namespace
