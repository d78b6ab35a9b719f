// The "Schedule Input" dialog: the time, title ("Event"), note and alarm of one entry of the day
// it shows. One time that cannot be used drops the whole input: the message is shown and the
// dialog closes.
#pragma once

#include "platform/dialogs/dialog_builder.h"
#include "platform/dialogs/cal_edit.h"
#include "schedule/repeat_rule.h"
#include "schedule/schedule_table.h"

namespace schedule_input {
inline constexpr int kDate = 101;
inline constexpr int kTitle = 102;
inline constexpr int kTime = 103;
inline constexpr int kNote = 104;
inline constexpr int kAlarm = 105;
inline constexpr int kRepeat = 106;
inline constexpr int kUntil = 107;
inline constexpr int kSeriesNote = 108;
inline constexpr int kHelpTopic = 17;
}  // namespace schedule_input

class ScheduleInputDlg : public TemplateDialog {
 public:
  // values are the caller's for the dialog's whole life: the date is only shown; the time,
  // title, note and alarm fill the controls and take the results. After the dialog, an empty
  // time means nothing is to be stored (Cancel, a time that cannot be used, or any other way
  // of closing); otherwise the time is a stored time text.
  // repeat, when given, fills the Repeat and Until boxes and takes their result; without it
  // they are disabled. An entry that repeats is edited as a whole series, which the dialog says.
  ScheduleInputDlg(QWidget* parent, ScheduleEntry& values, RepeatRule* repeat = nullptr);

  void Command(int id) override;

 protected:
  void SetupWindow() override;
  // Until takes a day only while Repeat is other than None.
  void Notify(int id, ControlNotification what) override;

 private:
  void Ok();
  void Cancel();
  void SetupRepeat();
  void ReadRepeat();

  ScheduleEntry& values_;
  RepeatRule* repeat_;
  TCalEdit titleEdit_;
  TCalEdit timeEdit_;
  TCalEdit noteEdit_;
};

// Runs the dialog modally over values; false, with the time made empty, unless it ended by OK.
bool RunScheduleInput(QWidget* parent, ScheduleEntry& values);
bool RunScheduleInput(QWidget* parent, ScheduleEntry& values, RepeatRule& repeat);

inline constexpr std::string_view kSeriesNoteText = "Changes apply to every day of the series.";
