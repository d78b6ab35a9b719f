#include "imaging/photo_factory.h"

#include "imaging/bmp_photo.h"
#include "imaging/gif_photo.h"
#include "imaging/jpeg_photo.h"
#include "imaging/photo_kind.h"

std::unique_ptr<TPhoto> CreatePhoto(int kind) {
  switch (kind) {
    case kPhotoGif: return std::make_unique<TGifPhoto>();
    case kPhotoBmp: return std::make_unique<TBmpPhoto>();
    case kPhotoJpeg: return std::make_unique<TJpegPhoto>();
    default: return nullptr;
  }
}
