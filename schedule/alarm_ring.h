// The alarm step of the main window's clock tick, on the schedule model.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "schedule/pending_alarms.h"

class QWidget;
class ScheduleModel;

// The earliest alarm due at (hour, minute) leaves the model's pending alarms, so a tick during
// its notice cannot ring it again, and its notice (owned by owner's window, with a desktop
// notification carrying the same text and note) opens modally with the clock read then, as
// soon as the running handler has returned: a modal loop inside the clock timer's handler would
// hold back every later tick. A snooze button of the notice asks the model to ring it again.
// Notices open at once are cascaded.
void RingDueAlarm(QWidget* owner, ScheduleModel& model, int hour, int minute);

// A notice of text in the same manner, for alarms kept elsewhere, cascaded with these: snoozed
// is called with the minutes of a snooze button that ended it.
void RingNoticeSoon(QWidget* owner, std::string text, std::function<void(int)> snoozed);

// One notice, in the same manner, listing the alarms missed (none: nothing opens).
void ShowMissedAlarms(QWidget* owner, std::vector<PendingAlarm> missed);
