// The photo options in the settings file: keys "orientation", "colour", "scaling" and
// "proportions" of section PHOTO, read at set-up and written back when the main window closes.
#pragma once

#include <string>

#include "imaging/photo_options.h"

// The options the program starts with when the file names none: photos upright, the rest off.
inline constexpr PhotoOptions kDefaultPhotoOptions{.upright = true};

// Reads the four keys; a missing key or an orientation without a number keeps options' value.
// orientation=0 turns photos upright off, any other number on; colour=full, scaling=smooth and
// proportions=keep (any letter case) turn their option on, any other value off.
void ReadPhotoOptions(const std::string& settingsPath, PhotoOptions& options);

// Writes the four keys, the off values as colour=palette, scaling=fast, proportions=stretch.
void WritePhotoOptions(const std::string& settingsPath, const PhotoOptions& options);
