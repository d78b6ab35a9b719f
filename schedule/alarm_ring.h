// The alarm step of the main window's clock tick, on the schedule model.
#pragma once

class QWidget;
class ScheduleModel;

// The earliest alarm due at (hour, minute) leaves the model's pending alarms, so a tick during
// its notice cannot ring it again, and its notice (owned by owner's window, with a desktop
// notification) opens modally with the clock read then, as soon as the running handler has
// returned: a modal loop inside the clock timer's handler would hold back every later tick.
void RingDueAlarm(QWidget* owner, ScheduleModel& model, int hour, int minute);
