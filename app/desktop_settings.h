// The settings of the desktop and photo-frame use: full screen, the photo order and subfolders
// in section PHOTO, the first day of the week and the week numbers in section CALENDAR
// (app/settings.h keeps them).
#pragma once

struct DesktopSettings {
  bool fullScreen = false;  // fullscreen=1
  bool shuffle = false;     // order=shuffle; order=sorted otherwise
  bool subfolders = false;  // subfolders=1
  int weekStart = 0;        // weekstart: 0 Sunday, 1 Monday
  bool weekNumbers = false; // weeknumbers=1: ISO week numbers beside the calendar's weeks
};
