// HEIF photos: a picture written with libheif's HEVC encoder reads back as a 24-bit bitmap
// close to what was written (the coding is lossy), transparent parts over the light grey; cut or
// foreign files answer 0.
#include "imaging/heif_photo.h"

#include <libheif/heif.h>

#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/imaging/photo_image.h"
#include "tests/support/temp_dir.h"

// The HEVC encoder that writes the fixtures keeps a few blocks for good after its first use;
// they are its own, not the reader's, and must not fail the leak check.
extern "C" const char* __lsan_default_suppressions() { return "leak:libx265.so\n"; }

namespace {

constexpr int kW = 64;
constexpr int kH = 48;

QRgb Sample(int x, int y) { return qRgba(x * 4, y * 5, 200 - x - y, x < kW / 2 ? 255 : 128); }

// Writes the picture with libheif; false when no HEVC encoder is at hand.
bool WriteHeif(const char* path, bool alpha) {
  heif_context* context = heif_context_alloc();
  heif_encoder* encoder = nullptr;
  heif_image* image = nullptr;
  bool written = false;
  if (heif_context_get_encoder_for_format(context, heif_compression_HEVC, &encoder).code ==
          heif_error_Ok &&
      heif_image_create(kW, kH, heif_colorspace_RGB,
                        alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB,
                        &image).code == heif_error_Ok &&
      heif_image_add_plane(image, heif_channel_interleaved, kW, kH, 8).code == heif_error_Ok) {
    int stride = 0;
    std::uint8_t* plane = heif_image_get_plane(image, heif_channel_interleaved, &stride);
    for (int y = 0; y < kH; ++y) {
      std::uint8_t* p = plane + y * stride;
      for (int x = 0; x < kW; ++x) {
        const QRgb c = Sample(x, y);
        *p++ = std::uint8_t(qRed(c));
        *p++ = std::uint8_t(qGreen(c));
        *p++ = std::uint8_t(qBlue(c));
        if (alpha) *p++ = std::uint8_t(qAlpha(c));
      }
    }
    heif_encoder_set_lossy_quality(encoder, 95);
    written = heif_context_encode_image(context, image, encoder, nullptr, nullptr).code ==
                  heif_error_Ok &&
              heif_context_write_to_file(context, path).code == heif_error_Ok;
  }
  if (image) heif_image_release(image);
  if (encoder) heif_encoder_release(encoder);
  heif_context_free(context);
  return written;
}

// The mean difference of the channels from the picture written, composed over the grey.
double MeanDifference(const QImage& shown, bool alpha) {
  double sum = 0;
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      const QRgb c = Sample(x, y);
      const int a = alpha ? qAlpha(c) : 255;
      const auto over = [a](int v) { return (v * a + 192 * (255 - a)) / 255; };
      const QRgb s = shown.pixel(x, y);
      sum += std::abs(qRed(s) - over(qRed(c))) + std::abs(qGreen(s) - over(qGreen(c))) +
             std::abs(qBlue(s) - over(qBlue(c)));
    }
  }
  return sum / (3.0 * kW * kH);
}

TEST(HeifPhoto, OpaqueAndTransparentPicturesReadBackAsWritten) {
  ScopedTempCurrentDir dir;
  for (const bool alpha : {false, true}) {
    if (!WriteHeif("photo.heic", alpha)) GTEST_SKIP() << "no HEVC encoder";
    THeifPhoto photo;
    ASSERT_EQ(photo.Load("photo.heic"), 1) << alpha;
    EXPECT_EQ(photo.Width(), kW);
    EXPECT_EQ(photo.Height(), kH);
    EXPECT_EQ(photo.ColorCount(), 0);
    EXPECT_LT(MeanDifference(PhotoPicture(photo, kW, kH), alpha), 4.0) << alpha;
  }
}

TEST(HeifPhoto, CutAndForeignFilesAreRefused) {
  ScopedTempCurrentDir dir;
  if (!WriteHeif("photo.heic", false)) GTEST_SKIP() << "no HEVC encoder";
  const std::string bytes = ReadFile("photo.heic");
  for (std::size_t length = 0; length < bytes.size(); length += bytes.size() / 13 + 1) {
    WriteFile("cut.heic", bytes.substr(0, length));
    EXPECT_EQ(THeifPhoto().Load("cut.heic"), 0) << length;
  }
  WriteFile("other.heic", "\x89PNG\r\n\x1a\n not a heif file");
  EXPECT_EQ(THeifPhoto().Load("other.heic"), 0);
  EXPECT_EQ(THeifPhoto().Load("missing.heic"), 0);
}

}  // namespace
