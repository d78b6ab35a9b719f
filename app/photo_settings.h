// The photo options the settings file keeps (keys "orientation", "colour", "scaling" and
// "proportions" of section PHOTO; app/settings.h reads and writes them).
#pragma once

#include "imaging/photo_options.h"

// The options the program starts with when the file names none: photos upright, the rest off.
inline constexpr PhotoOptions kDefaultPhotoOptions{.upright = true};
