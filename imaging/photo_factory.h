// Makes the empty photo object for a kind of file.
#pragma once

#include <memory>

#include "imaging/photo.h"

// A TGifPhoto, TBmpPhoto or TJpegPhoto for kinds 1, 2, 3 (PhotoKind); null for any other.
std::unique_ptr<TPhoto> CreatePhoto(int kind);
