// The geometry of the five layout styles: which control goes where, as the exact sequence of
// property settings and moves a layout applies, and the rectangles painting uses.
#pragma once

#include <vector>

#include "app/display_modes.h"
#include "platform/controls/vbx_control.h"
#include "platform/drawing/geometry.h"

// Property numbers of the month calendar and the clock controls.
namespace calprop {
inline constexpr int kHeight = 14;
inline constexpr int kLeft = 15;
inline constexpr int kTop = 21;
inline constexpr int kShown = 22;
inline constexpr int kWidth = 23;
inline constexpr int kDay = 38;
inline constexpr int kCompactHeading = 42;
inline constexpr int kMonth = 44;
inline constexpr int kYear = 56;
inline constexpr int kDayStyle = 59;
}  // namespace calprop

namespace clockprop {
inline constexpr int kLeft = 5;
inline constexpr int kTop = 6;
inline constexpr int kWidth = 7;
inline constexpr int kHeight = 8;
inline constexpr int kShown = 10;
inline constexpr int kStyle = 17;
inline constexpr int kPicture = 18;
inline constexpr int kBestFit = 53;
inline constexpr int kScaleMode = 60;
}  // namespace clockprop

inline int Half(int n) { return n / 2; }
inline int Quarter(int n) { return n / 4; }

enum class LayoutTarget { Calendar, Clock, ScheduleList };

// The schedule list's two kinds of step.
inline constexpr int kScheduleMove = 1;  // to rect
inline constexpr int kScheduleShow = 2;  // shown when value is 1, hidden when 0

// One step of a layout: a property set on a control (value in twips for positions), or for the
// schedule list a move or a show/hide.
struct LayoutStep {
  LayoutTarget target;
  int property = 0;
  long value = 0;
  Rect rect{};       // the schedule list's new place, for a move
  friend bool operator==(const LayoutStep&, const LayoutStep&) = default;
};

// The steps of a layout of the given style for a client area of width x height; clockFace is
// the size of the clock's face bitmap.
std::vector<LayoutStep> PlanLayout(LayoutStyle style, int width, int height, Size clockFace);

// The rectangle invalidated when only the photo changed.
Rect PhotoArea(LayoutStyle style, int width, int height);

// Where the photo is drawn, or an empty rectangle for a style that draws none.
Rect PhotoRect(LayoutStyle style, int width, int height);

// Where style 4 shows the time of day.
Rect TimeTextRect(int width, int height);

// Whether the style shows the time of day as text (at TimeTextRect).
inline bool HasTimeText(LayoutStyle style) { return style == LayoutStyle::CalendarAndSchedule; }

// Whether the style draws the picture frame around the photo.
inline bool HasPictureFrame(LayoutStyle style) {
  return style == LayoutStyle::ClockAndCalendar || style == LayoutStyle::CalendarAndSchedule;
}
