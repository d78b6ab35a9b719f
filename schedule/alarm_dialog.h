// The alarm notice: the clock reading and the entry's title (or, for an alarm that rings before
// its entry, how long before and the entry's time), the entry's note under it, shown with the
// desktop's beep; Ok ends it, and the two snooze buttons end it asking for the alarm again.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/dialogs/dialog_builder.h"
#include "schedule/pending_alarms.h"

namespace alarm_dialog {
inline constexpr int kAlarmControl = 101;
inline constexpr int kText = 102;
inline constexpr int kOkButton = 103;
inline constexpr int kSnooze5 = 104;
inline constexpr int kSnooze15 = 105;
inline constexpr int kNote = 106;
}  // namespace alarm_dialog

// "02:30PM : Dentist": the 12-hour clock text, " : " and the title as it is.
std::string AlarmNoticeText(int hour, int minute, std::string_view title);
// The notice of a pending alarm at the clock reading nowMinute (a minute number): for an entry
// still to come, "in 15 minutes: 12:00PM Dentist" (how long until it, its display time and
// title); otherwise as above.
std::string AlarmNoticeText(const PendingAlarm& alarm, std::int64_t nowMinute);
// The notice of alarms that rang while the program was not looking: "Missed alarms:" and a
// line for each, "March 7, 1996 09:30AM Call", earliest first.
std::string MissedAlarmsText(const std::vector<PendingAlarm>& missed);

class TAlarmDialog : public TemplateDialog {
 public:
  TAlarmDialog(QWidget* parent, int hour, int minute, std::string_view title);
  // A notice of its own text and note; without snoozable the snooze buttons are hidden.
  TAlarmDialog(QWidget* parent, std::string text, std::string note, bool snoozable);

  // Moves the notice down and right by step cascading steps, so that notices open at once do
  // not hide each other.
  void Cascade(int step) { cascade_ = step; }

  void Command(int id) override;

 protected:
  void SetupWindow() override;

 private:
  // Lets the notice wrap and grows it, and the dialog under it, until the whole text shows.
  void FitNotice();

  std::string text_;
  std::string note_;
  bool snoozable_ = true;
  int cascade_ = 0;
};

// How many minutes a snooze button asks for; 0 for Ok and any other end.
int SnoozeMinutes(int result);
