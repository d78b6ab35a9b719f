/*
 * Moves desktop settings between a DesktopSettings and the profile file. Reading offers the
 * struct's present value as each entry's default, so the caller fills in the defaults first, and
 * writing uses the same sections and keys, so a later read finds what was stored.
 */
#include "app/desktop_settings.h"

#include <QString>

#include "app/settings.h"
#include "platform/system/profile_file.h"

namespace {
// Must leave room for "shuffle", since a word cut short would not match it.
constexpr std::size_t kValueBufferSize = 10;
constexpr const char* kShuffled = "shuffle";
constexpr const char* kSorted = "sorted";

int ReadNumber(const std::string& path, const char* section, const char* key, int current) {
  const std::string text =
      GetPrivateProfileString(section, key, std::to_string(current), kValueBufferSize, path);
  int number = current;
  // Text that is no number, such as "yes", leaves the value at current.
  return ScanDecimal(text, number) ? number : current;
}
}  // namespace

void ReadDesktopSettings(const std::string& settingsPath, DesktopSettings& settings) {
  settings.fullScreen =
      ReadNumber(settingsPath, kSettingsSection, "fullscreen", settings.fullScreen) != 0;
  settings.subfolders =
      ReadNumber(settingsPath, kSettingsSection, "subfolders", settings.subfolders) != 0;
  const std::string order = GetPrivateProfileString(
      kSettingsSection, "order", settings.shuffle ? kShuffled : kSorted, kValueBufferSize,
      settingsPath);
  // Case is ignored, and any word other than shuffle, even a misspelt one, reads as sorted.
  settings.shuffle = QString::fromStdString(order).compare(QLatin1String(kShuffled),
                                                           Qt::CaseInsensitive) == 0;
  // Only exactly 1 means Monday; 0, 2 or 7 all give Sunday.
  settings.weekStart =
      ReadNumber(settingsPath, kCalendarSection, "weekstart", settings.weekStart) == 1 ? 1 : 0;
}

void WriteDesktopSettings(const std::string& settingsPath, const DesktopSettings& settings) {
  WritePrivateProfileString(kSettingsSection, "fullscreen", settings.fullScreen ? "1" : "0",
                            settingsPath);
  WritePrivateProfileString(kSettingsSection, "order", settings.shuffle ? kShuffled : kSorted,
                            settingsPath);
  WritePrivateProfileString(kSettingsSection, "subfolders", settings.subfolders ? "1" : "0",
                            settingsPath);
  WritePrivateProfileString(kCalendarSection, "weekstart", std::to_string(settings.weekStart),
                            settingsPath);
}
