/*
 * Computes layouts as plain data, touching no control. PlanLayout collects steps through Planner
 * for the caller to apply in order, so a later step for the same property overrides an earlier
 * one. Calendar and clock positions are converted from pixels to twips, while the schedule list's
 * rectangle stays in pixels.
 */
#include "app/layout.h"

namespace {

class Planner {
 public:
  void Calendar(int property, long value) { steps.push_back({LayoutTarget::Calendar, property, value}); }
  void Clock(int property, long value) { steps.push_back({LayoutTarget::Clock, property, value}); }
  void MoveSchedule(const Rect& r) { steps.push_back({LayoutTarget::ScheduleList, kScheduleMove, 0, r}); }
  void ShowSchedule(bool shown) {
    steps.push_back({LayoutTarget::ScheduleList, kScheduleShow, shown ? 1 : 0});
  }
  // The calendar's four position properties, in the order the control takes them.
  void PlaceCalendar(int left, int top, int width, int height) {
    Calendar(calprop::kLeft, long(left) * kVbxTwipsPerPixel);
    Calendar(calprop::kHeight, long(height) * kVbxTwipsPerPixel);
    Calendar(calprop::kTop, long(top) * kVbxTwipsPerPixel);
    Calendar(calprop::kWidth, long(width) * kVbxTwipsPerPixel);
  }

  std::vector<LayoutStep> steps;
};

}  // namespace

std::vector<LayoutStep> PlanLayout(LayoutStyle style, int w, int h, Size clockFace) {
  Planner p;
  p.Calendar(calprop::kDayStyle, 2);
  p.Calendar(calprop::kCompactHeading, 1);
  p.Calendar(calprop::kShown, 1);

  if (style == LayoutStyle::CalendarAndSchedule) {
    p.Clock(clockprop::kShown, 0);
    p.MoveSchedule({Half(w) + 5, Half(h), Half(w) + 5 + Half(w) - 10, Half(h) + Half(h) - 5});
    p.ShowSchedule(true);
    // With a client area of 800 by 600 the calendar spans 5 to 285 downwards and the schedule list
    // starts at 300; the 15 pixels between are where TimeTextRect puts the time.
    p.PlaceCalendar(Half(w) + 5, 5, Half(w) - 10, Half(h) - 20);
    p.Calendar(calprop::kShown, 1);
    // Returns before the common steps below, which would hide the schedule list again.
    return p.steps;
  }

  p.ShowSchedule(false);
  p.Clock(clockprop::kShown, 0);
  Rect r{0, 0, w, h};
  switch (style) {
    case LayoutStyle::PhotoAboveCalendar:
      r = {5, Half(h) + 5, w - 5, h - 5};
      break;
    case LayoutStyle::ClockAndCalendar:
      r = {Half(w) + 5, Half(h), w - 20, h - 5};
      p.Clock(clockprop::kLeft, long(r.left + Quarter(r.right - r.left) + 5) * kVbxTwipsPerPixel);
      p.Clock(clockprop::kHeight, long(clockFace.cy) * kVbxTwipsPerPixel);
      p.Clock(clockprop::kTop, 20L * kVbxTwipsPerPixel);
      p.Clock(clockprop::kWidth, long(clockFace.cx) * kVbxTwipsPerPixel);
      p.Clock(clockprop::kScaleMode, 3);
      p.Clock(clockprop::kShown, 1);
      // The right-hand side reads the old r throughout. At 800 by 600 it goes from {405, 300, 780,
      // 595} to {430, 275, 760, 575}, the new top coming from the old height of 295.
      r = {r.left + 25, (r.bottom - r.top) - 20, r.right - 20, r.bottom - 20};
      break;
    case LayoutStyle::CalendarCorner:
    case LayoutStyle::PhotoOnly:
      r = {3 * Quarter(w), 3 * Quarter(h) - 5, w, h};
      p.Calendar(calprop::kCompactHeading, 0);
      p.Calendar(calprop::kDayStyle, 1);
      break;
    // A number from the settings file that names no style leaves r as the whole client area, so
    // the calendar fills it and PhotoRect is empty.
    default:
      break;
  }
  if (style == LayoutStyle::PhotoOnly) {
    p.Calendar(calprop::kShown, 0);
  } else {
    p.PlaceCalendar(r.left, r.top, r.right - r.left, r.bottom - r.top);
    p.Calendar(calprop::kShown, 1);
  }
  return p.steps;
}

Rect PhotoArea(LayoutStyle style, int w, int h) {
  // The whole left half includes the 5-pixel margins that PhotoRect leaves out.
  return HasPictureFrame(style) ? Rect{0, 0, Half(w), h} : Rect{0, 0, w, h};
}

Rect PhotoRect(LayoutStyle style, int w, int h) {
  switch (style) {
    case LayoutStyle::PhotoAboveCalendar: return {5, 5, w - 5, Half(h) - 5};
    case LayoutStyle::ClockAndCalendar:
    case LayoutStyle::CalendarAndSchedule: return {5, 5, Half(w) - 5, h - 5};
    case LayoutStyle::CalendarCorner:
    case LayoutStyle::PhotoOnly: return {0, 0, w, h};
    default: return {};
  }
}

Rect TimeTextRect(int w, int h) { return {Half(w) + 5, Half(h) - 15, Half(w) + 100, Half(h)}; }
