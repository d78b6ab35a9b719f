/*
 * Loads and saves four photo options in one section of the settings file: upright as 1 or 0, the
 * others as word pairs from kWordOptions. Both directions walk that table, so a new row is read
 * and written alike.
 */
#include "app/photo_settings.h"

#include <algorithm>
#include <cctype>

#include "app/settings.h"
#include "platform/system/profile_file.h"

namespace {

constexpr std::size_t kValueBufferSize = 10;

struct WordOption {
  const char* key;
  bool PhotoOptions::*option;
  const char* on;
  const char* off;
};
constexpr WordOption kWordOptions[] = {
    {"colour", &PhotoOptions::fullColour, "full", "palette"},
    {"scaling", &PhotoOptions::smoothScaling, "smooth", "fast"},
    {"proportions", &PhotoOptions::keepProportions, "keep", "stretch"},
};

bool EqualsIgnoringCase(const std::string& a, const char* b) {
  const std::string_view other(b);
  // Sizes are compared first because std::equal is given no end for the second text.
  return a.size() == other.size() &&
         std::equal(a.begin(), a.end(), other.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

void ReadPhotoOptions(const std::string& settingsPath, PhotoOptions& options) {
  const std::string orientation = GetPrivateProfileString(
      kSettingsSection, "orientation", options.upright ? "1" : "0", kValueBufferSize, settingsPath);
  int number = 0;
  // If ScanDecimal fails, upright keeps its value; 2 counts as on, like 1.
  if (ScanDecimal(orientation, number)) options.upright = number != 0;
  for (const WordOption& word : kWordOptions) {
    // The present value serves as the default, so a missing key changes nothing.
    const std::string current = options.*word.option ? word.on : word.off;
    const std::string value =
        GetPrivateProfileString(kSettingsSection, word.key, current, kValueBufferSize, settingsPath);
    // Any word but the on word turns the option off: "colour=Full" gives full colour, "colour=ful"
    // the palette.
    options.*word.option = EqualsIgnoringCase(value, word.on);
  }
}

void WritePhotoOptions(const std::string& settingsPath, const PhotoOptions& options) {
  WritePrivateProfileString(kSettingsSection, "orientation", options.upright ? "1" : "0",
                            settingsPath);
  for (const WordOption& word : kWordOptions) {
    WritePrivateProfileString(kSettingsSection, word.key,
                              options.*word.option ? word.on : word.off, settingsPath);
  }
}
