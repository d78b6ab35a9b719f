/*
 * Holds the strings in one constant table of number and text pairs and looks them up by a plain
 * search from the top. The numbers need not be sorted, but each should occur once, because the
 * first match wins.
 */
#include "resources/strings.h"

#include <utility>

namespace {
constexpr std::pair<int, const char*> kStrings[] = {
    {101, "Photo frame with calendar"},
    {102, "Photo frame with clock and calendar"},
    {103, "Photo frame with calendar at bottom right "},
    {104, "Display photo in its original form"},
    {105, "Fit photo to the picture frame"},
    {106, "Photo frame with calendar and schedule"},
    {107, "Add Schedule"},
    {108, "Delete Schedule"},
    {115, "Photo frame only"},
    {2001, "Next Photo"},
    {2002, "Previous Photo"},
    {3401, "Show the window on the whole screen, without menu and bars"},
    {3404, "Show the photos in a new random order at every pass"},
    {3405, "Show the photos of the folder's subfolders too"},
    {kStrVbxInitFailure, "VBX Library init failure"},
    {3001, "Show the calendar page as it will print"},
    {3002, "Print a calendar page for each month of a year"},
    {3201, "Import entries from an iCalendar file"},
    {3202, "Export the schedule to an iCalendar file"},
    {3203, "Find entries by their title or note"},
    {3501, "List everyone in the address book"},
    {3101, "Show JPEG photos in full colour instead of 256 colours"},
    {3102, "Shrink and enlarge fitted photos smoothly"},
    {3103, "Fit photos into the frame without distorting them"},
};
}  // namespace

// The pointer returned is to a string literal: it stays valid for the whole run and is not to be
// freed.
const char* LoadResourceString(int id) {
  for (const auto& [number, text] : kStrings) {
    if (number == id) return text;
  }
  // A number without an entry is an ordinary outcome, so callers must check for null before using
  // the text.
  return nullptr;
}
