// The settings of the desktop and photo-frame use: full screen, the photo order and subfolders
// in section PHOTO, the first day of the week in section CALENDAR. Read at set-up, written back
// when the main window closes, beside the photo directory, style and format.
#pragma once

#include <string>

inline constexpr const char* kCalendarSection = "CALENDAR";

struct DesktopSettings {
  bool fullScreen = false;  // fullscreen=1
  bool shuffle = false;     // order=shuffle; order=sorted otherwise
  bool subfolders = false;  // subfolders=1
  int weekStart = 0;        // weekstart: 0 Sunday, 1 Monday
};

// A missing key, or a value without a number, keeps settings' value; weekstart other than 0
// or 1 is taken as 0, the order any word but "shuffle" (any letter case) as sorted.
void ReadDesktopSettings(const std::string& settingsPath, DesktopSettings& settings);
void WriteDesktopSettings(const std::string& settingsPath, const DesktopSettings& settings);
