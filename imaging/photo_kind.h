// The kind of photo a file holds, told by the extension of its name.
#pragma once

#include <string_view>

enum PhotoKind : int {
  kPhotoGif = 1,
  kPhotoBmp = 2,
  kPhotoJpeg = 3,
  kPhotoNone = 4,
};

// The kind of a file name: the text after its last "." compared with "gif", "bmp" and "jpg"
// without regard to case; anything else, or no ".", is no photo.
PhotoKind PhotoKindOf(std::string_view name);
