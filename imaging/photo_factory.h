// Makes the empty photo object for a kind of file.
#pragma once

#include <memory>

#include "imaging/photo.h"

// The photo object for a PhotoKind (TGifPhoto, TBmpPhoto, TJpegPhoto, TPngPhoto, TWebpPhoto,
// THeifPhoto);
// null for kPhotoNone and any other value.
std::unique_ptr<TPhoto> CreatePhoto(int kind);
