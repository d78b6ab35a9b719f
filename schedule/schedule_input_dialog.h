// The "Schedule Input" dialog: the time, title ("Event"), note and alarm of one entry of the day
// it shows, how it repeats, the day it is on and how long before its time its alarm rings. A
// time that cannot be used closes the dialog after its message, keeping what was typed, so
// that the caller can open it again with the typing.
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
inline constexpr int kDay = 109;
inline constexpr int kLead = 110;
inline constexpr int kHelpTopic = 17;
}  // namespace schedule_input

class ScheduleInputDlg : public TemplateDialog {
 public:
  // values are the caller's for the dialog's whole life: the date is only shown; the time,
  // title, note and alarm fill the controls and take the results. After the dialog, an empty
  // time means nothing is to be stored (Cancel, a time that cannot be used, or any other way
  // of closing); otherwise the time is a stored time text.
  // repeat, when given, fills the Repeat and Until boxes and takes their result; without it
  // they are disabled. The Until box opens at the entry's day and takes no earlier one. lead,
  // when given, fills the Remind box (minutes, one of kLeadTimes) and takes its result;
  // without it the box is disabled. The Day box shows the day of the date text and, when
  // another day is picked, makes the date text that day's.
  ScheduleInputDlg(QWidget* parent, ScheduleEntry& values, RepeatRule* repeat = nullptr,
                   int* lead = nullptr);

  // The time as typed when it could not be used (the dialog then ended with kRejected), for
  // opening the dialog again with it.
  const std::string& RejectedTime() const { return rejectedTime_; }

  void Command(int id) override;

 protected:
  void SetupWindow() override;
  // Until takes a day only while Repeat is other than None.
  void Notify(int id, ControlNotification what) override;

 private:
  void Ok();
  void Cancel();
  void SetupRepeat();
  void SetupDayAndLead();
  void ReadRepeat();
  void ReadDayAndLead();
  // The title, note, alarm, day, repeat and lead as the controls hold them.
  void ReadTyping();

  ScheduleEntry& values_;
  RepeatRule* repeat_;
  int* lead_;
  std::string rejectedTime_;
  TCalEdit titleEdit_;
  TCalEdit timeEdit_;
  TCalEdit noteEdit_;
};

// How the dialog ended: by OK with a usable time, by Cancel (or any other way of closing), or
// by a time that could not be used after its message.
enum class InputEnd { kOk, kCancelled, kRejected };

// Runs the dialog modally over values; false, with the time made empty, unless it ended by OK.
bool RunScheduleInput(QWidget* parent, ScheduleEntry& values);
bool RunScheduleInput(QWidget* parent, ScheduleEntry& values, RepeatRule& repeat);
// The same with the Day and Remind boxes. After kRejected, values hold what was typed, with
// the time as typed; after kCancelled the time is empty.
InputEnd RunScheduleInput(QWidget* parent, ScheduleEntry& values, RepeatRule& repeat, int& lead);

inline constexpr std::string_view kSeriesNoteText =
    "A repeating entry: OK asks whether this day or every day changes.";
