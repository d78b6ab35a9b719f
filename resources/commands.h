// Command numbers of the menu items and control-bar buttons.
#pragma once

namespace cmd {
inline constexpr int kAddress = 1;
inline constexpr int kDir = 2;
inline constexpr int kHelpContents = 3;
inline constexpr int kSlideNone = 4;
inline constexpr int kStyleClockCalendar = 102;
inline constexpr int kStyleCalendarCorner = 103;
inline constexpr int kFormatOriginal = 104;
inline constexpr int kFormatFit = 105;
inline constexpr int kStyleCalendarSchedule = 106;
inline constexpr int kAddSchedule = 107;
inline constexpr int kDeleteSchedule = 108;
inline constexpr int kSlide5 = 109;
inline constexpr int kSlide10 = 110;
inline constexpr int kSlide20 = 111;
inline constexpr int kSlide40 = 112;
inline constexpr int kSlide60 = 113;
inline constexpr int kAbout = 114;
inline constexpr int kStylePhotoOnly = 115;
inline constexpr int kNextPhoto = 2001;
inline constexpr int kPreviousPhoto = 2002;
inline constexpr int kPrintCalendar = 24335;
inline constexpr int kPrinterSetup = 24337;
inline constexpr int kExit = 24338;
inline constexpr int kPrintPreview = 3001;
inline constexpr int kPrintYear = 3002;
inline constexpr int kFullScreen = 3401;
inline constexpr int kLeaveFullScreen = 3402;  // a key only, no menu item
inline constexpr int kCalendarToday = 3403;    // a key only, no menu item
inline constexpr int kShuffle = 3404;
inline constexpr int kSubfolders = 3405;
inline constexpr int kImportIcs = 3201;
inline constexpr int kExportIcs = 3202;
inline constexpr int kFind = 3203;
// The list of every contact, after a separator in the Address popup.
inline constexpr int kAddressList = 3501;
// Photo options, checkable items after a separator at the end of the Format popup.
inline constexpr int kFullColourPhotos = 3101;
inline constexpr int kSmoothScaling = 3102;
inline constexpr int kKeepProportions = 3103;
// The Sync popup, after the others.
inline constexpr int kSyncAccounts = 3601;
inline constexpr int kSubscribe = 3602;
}  // namespace cmd
