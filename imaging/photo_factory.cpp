/*
 * Turns a kind number into a new photo object of the matching class, owned by the caller; no
 * picture is read until its Load is called.
 */
#include "imaging/photo_factory.h"

#include "imaging/bmp_photo.h"
#include "imaging/gif_photo.h"
#include "imaging/heif_photo.h"
#include "imaging/jpeg_photo.h"
#include "imaging/photo_kind.h"
#include "imaging/png_photo.h"
#include "imaging/webp_photo.h"

std::unique_ptr<TPhoto> CreatePhoto(int kind) {
  switch (kind) {
    case kPhotoGif: return std::make_unique<TGifPhoto>();
    case kPhotoBmp: return std::make_unique<TBmpPhoto>();
    case kPhotoJpeg: return std::make_unique<TJpegPhoto>();
    case kPhotoPng: return std::make_unique<TPngPhoto>();
    case kPhotoWebp: return std::make_unique<TWebpPhoto>();
    case kPhotoHeif: return std::make_unique<THeifPhoto>();
    // kPhotoNone lands here too, so callers must test for null.
    default: return nullptr;
  }
}
