/*
 * Applies fixed property values to the calendar and clock controls through SetProp, one after
 * another.
 */
#include "app/vbx_wrappers.h"

#include "app/layout.h"

namespace {
constexpr long kBlueColorValue = 0x00FF0000;
}

void SetUpCalendarProperties(VbxControl& calendar) {
  // An ordered sequence: property 26 is set both before and after kCompactHeading, so do not sort
  // the steps or drop repeats.
  const std::pair<int, long> steps[] = {
      {51, 3}, {26, 1}, {28, 2}, {36, 1}, {calprop::kCompactHeading, 1}, {26, 1}, {58, 1},
      {calprop::kDayStyle, 2}, {93, 0}, {33, kBlueColorValue}, {94, kBlueColorValue},
      {27, kBlueColorValue}, {95, 1774},
  };
  for (const auto& [property, value] : steps) calendar.SetProp(property, value);
}

void SetUpClockProperties(VbxControl& clock, long facePicture) {
  clock.SetProp(clockprop::kStyle, 4);
  clock.SetProp(clockprop::kBestFit, 1);
  clock.SetProp(clockprop::kPicture, facePicture);
}
