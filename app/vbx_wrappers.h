// The main window's month calendar and clock controls, with the properties set at set-up.
#pragma once

#include "platform/controls/analog_clock_control.h"
#include "platform/controls/month_calendar_control.h"

class TVbxMh3dCalendar : public MonthCalendarControl {
 public:
  static constexpr int kChildId = 1001;
  explicit TVbxMh3dCalendar(QWidget* parent) : MonthCalendarControl(parent, kChildId) {}
};

class TVbxMhClock : public AnalogClockControl {
 public:
  static constexpr int kChildId = 1002;
  explicit TVbxMhClock(QWidget* parent) : AnalogClockControl(parent, kChildId) {}
};

// The calendar's fixed appearance properties, in the order the control takes them.
void SetUpCalendarProperties(VbxControl& calendar);
// The clock's style, fitting and face picture.
void SetUpClockProperties(VbxControl& clock, long facePicture);
