// The kind of photo a file holds, told by the extension of its name.
#pragma once

#include <string_view>

enum PhotoKind : int {
  kPhotoGif = 1,
  kPhotoBmp = 2,
  kPhotoJpeg = 3,
  kPhotoNone = 4,
  kPhotoPng = 5,
  kPhotoWebp = 6,
  kPhotoHeif = 7,
};

// The kind of a file name: the text after its last "." compared with "gif", "bmp", "jpg" and
// "jpeg", "png", "webp", "heic" and "heif" without regard to case; anything else, or no ".",
// is no photo.
PhotoKind PhotoKindOf(std::string_view name);

// The file patterns a photo folder is listed with, in the order they are listed.
inline constexpr const char* kPhotoFilePatterns[] = {"*.bmp", "*.gif",  "*.jpg",  "*.jpeg",
                                                     "*.png", "*.webp", "*.heic", "*.heif"};
