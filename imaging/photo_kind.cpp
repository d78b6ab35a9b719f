/*
 * Tells a photo's kind from its name alone, without opening the file, by comparing the text after
 * the last dot with the known extensions.
 */
#include "imaging/photo_kind.h"

#include <algorithm>
#include <cctype>

namespace {

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // tolower is undefined for negative values other than EOF, which a plain char above 127
           // may be, hence the casts.
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

PhotoKind PhotoKindOf(std::string_view name) {
  // For "a.gif.PNG" the last dot leaves "PNG"; a name ending in a dot leaves an empty extension,
  // which matches nothing.
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return kPhotoNone;
  const std::string_view extension = name.substr(dot + 1);
  if (EqualsIgnoringCase(extension, "gif")) return kPhotoGif;
  if (EqualsIgnoringCase(extension, "bmp")) return kPhotoBmp;
  if (EqualsIgnoringCase(extension, "jpg") || EqualsIgnoringCase(extension, "jpeg"))
    return kPhotoJpeg;
  if (EqualsIgnoringCase(extension, "png")) return kPhotoPng;
  if (EqualsIgnoringCase(extension, "webp")) return kPhotoWebp;
  if (EqualsIgnoringCase(extension, "heic") || EqualsIgnoringCase(extension, "heif"))
    return kPhotoHeif;
  return kPhotoNone;
}
