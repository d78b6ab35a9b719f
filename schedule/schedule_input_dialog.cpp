/*
 * Runs the dialog for one schedule entry and carries values between its controls and the caller's
 * entry, repeat rule and reminder lead. The setup methods fill the boxes, and on OK the time is
 * parsed first, after which the read methods take the rest back. The entry's time doubles as the
 * result: empty means nothing is to be stored, so every way out except OK empties it. Only the
 * form of RunScheduleInput with a lead then puts a rejected time back, so its caller can reopen
 * the dialog.
 */
#include "schedule/schedule_input_dialog.h"

#include <QDateEdit>

#include "platform/dialogs/dialog_controls.h"
#include "platform/dialogs/dialog_edit.h"
#include "platform/system/help.h"
#include "platform/dialogs/message_box.h"
#include "resources/dialog_templates.h"
#include "platform/tables/text_cut.h"
#include "schedule/reminders.h"
#include "schedule/time_text.h"

#include <algorithm>

namespace {

// The dialog's end code for an unusable time. It must differ from the OK and Cancel codes, since
// RunScheduleInput tells the endings apart by it.
inline constexpr int kRejected = 3;

QDate ToQDate(const CalendarDate& day) { return QDate(day.year, day.month, day.day); }

// CalendarDate is filled in the order year, day, month, unlike QDate; swapping the last two would
// still compile and turn 4 March into 3 April.
CalendarDate FromQDate(const QDate& date) {
  return {std::int16_t(date.year()), std::uint8_t(date.day()), std::uint8_t(date.month())};
}

}  // namespace

ScheduleInputDlg::ScheduleInputDlg(QWidget* parent, ScheduleEntry& values, RepeatRule* repeat,
                                   int* lead)
    : TemplateDialog(parent, ScheduleInputTemplate()),
      values_(values),
      repeat_(repeat),
      lead_(lead),
      titleEdit_(*this, schedule_input::kTitle),
      timeEdit_(*this, schedule_input::kTime),
      noteEdit_(*this, schedule_input::kNote) {}

// ReadTyping and Ok cut the texts to these same limits again, so a changed size has to be followed
// in both places.
void ScheduleInputDlg::SetupWindow() {
  // The edits take no more than the caller's buffers keep.
  Edit(schedule_input::kTime)->SetTextLimit({int(kTimeTextSize - 1)});
  Edit(schedule_input::kTitle)->SetTextLimit({int(kTitleSize - 1)});
  Edit(schedule_input::kNote)->SetTextLimit({int(kNoteSize - 1)});
  SetControlText(schedule_input::kDate, values_.date);
  SetControlText(schedule_input::kTitle, values_.title);
  SetControlText(schedule_input::kTime, values_.time);
  SetControlText(schedule_input::kNote, values_.note);
  SetChecked(schedule_input::kAlarm, values_.alarm != 0);
  SetupRepeat();
  SetupDayAndLead();
}

void ScheduleInputDlg::SetupDayAndLead() {
  if (auto* day = ControlAs<QDateEdit>(schedule_input::kDay)) {
    const std::optional<CalendarDate> shown = ReadDateText(values_.date);
    // With no special text the box shows its least date as a date, where the Until box shows a
    // word for it.
    day->setSpecialValueText(QString());
    day->setMinimumDate(QDate(1, 1, 1));
    if (shown) day->setDate(ToQDate(*shown));
    // A date text that names no day cannot be moved from.
    EnableControl(schedule_input::kDay, shown.has_value());
  }
  if (auto* leads = ControlAs<ComboBox>(schedule_input::kLead)) {
    // The items go in the order of kLeadTimes, because ReadDayAndLead uses the chosen index to
    // look up the minutes there.
    for (const int minutes : kLeadTimes) leads->AddString(LeadTimeName(minutes));
    const int current = lead_ ? *lead_ : 0;
    const auto at = std::find(kLeadTimes.begin(), kLeadTimes.end(), current);
    // A lead that is not in the list shows as the first choice, and OK then stores that choice in
    // its place.
    leads->setCurrentIndex(at == kLeadTimes.end() ? 0 : int(at - kLeadTimes.begin()));
    EnableControl(schedule_input::kLead, lead_ != nullptr);
  }
}

void ScheduleInputDlg::SetupRepeat() {
  auto* kinds = ControlAs<ComboBox>(schedule_input::kRepeat);
  auto* until = ControlAs<QDateEdit>(schedule_input::kUntil);
  if (!kinds || !until) return;
  // The items follow the values of RepeatKind, so an item's index is its kind. Setting the current
  // item here and reading it back in ReadRepeat both depend on that.
  for (int k = 0; k <= int(RepeatKind::kYearly); ++k) {
    kinds->addItem(QString::fromUtf8(RepeatKindName(RepeatKind(k)).data()));
  }
  if (!repeat_) {
    EnableControl(schedule_input::kRepeat, false);
    EnableControl(schedule_input::kUntil, false);
    return;
  }
  kinds->setCurrentIndex(int(repeat_->kind));
  EnableControl(schedule_input::kUntil, repeat_->kind != RepeatKind::kNone);
  // The box's least day is the entry's, shown as "None", so its calendar opens there; a
  // series that ended on its first day would be no series.
  if (const std::optional<CalendarDate> shown = ReadDateText(values_.date)) {
    until->setMinimumDate(ToQDate(*shown));
    until->setDate(ToQDate(*shown));
  }
  // Comes after the least day has been set, so that the rule's own end replaces the day that
  // stands for "None".
  if (repeat_->until) until->setDate(ToQDate(*repeat_->until));
  if (repeat_->kind != RepeatKind::kNone) {
    SetControlText(schedule_input::kSeriesNote, kSeriesNoteText);
  }
}

void ScheduleInputDlg::Notify(int id, ControlNotification what) {
  if (id != schedule_input::kRepeat || what != ControlNotification::kSelectionChanged || !repeat_) {
    return;
  }
  // Compares the text shown, so the name that RepeatKindName gives kNone has to stay "None" for
  // the box to be disabled.
  EnableControl(schedule_input::kUntil, ControlText(schedule_input::kRepeat) != "None");
}

// Reads the least day of the Until box as no end. For an entry of 4 March, Until left at 4 March
// gives an endless series, and 5 March gives one that ends on the 5th. The old end is cleared
// first, so it does not survive a change to no repeat.
void ScheduleInputDlg::ReadRepeat() {
  auto* kinds = ControlAs<ComboBox>(schedule_input::kRepeat);
  auto* until = ControlAs<QDateEdit>(schedule_input::kUntil);
  if (!repeat_ || !kinds || !until) return;
  repeat_->kind = RepeatKindOf(kinds->currentIndex());
  const QDate last = until->date();
  repeat_->until.reset();
  if (repeat_->kind != RepeatKind::kNone && last.isValid() && last != until->minimumDate()) {
    repeat_->until = FromQDate(last);
  }
}

void ScheduleInputDlg::ReadDayAndLead() {
  auto* day = ControlAs<QDateEdit>(schedule_input::kDay);
  const std::optional<CalendarDate> shown = ReadDateText(values_.date);
  // The date text changes only for another day, so a text the box would write otherwise stays.
  if (day && shown && day->date() != ToQDate(*shown)) {
    values_.date = FormatDateText(FromQDate(day->date()));
  }
  auto* leads = ControlAs<ComboBox>(schedule_input::kLead);
  // The index is -1 when nothing is chosen, so it is tested before the cast to an unsigned type;
  // the lead then stays as it was.
  if (lead_ && leads && leads->currentIndex() >= 0 &&
      std::size_t(leads->currentIndex()) < kLeadTimes.size()) {
    *lead_ = kLeadTimes[std::size_t(leads->currentIndex())];
  }
}

// Leaves the time alone, since Ok calls this for both good and unusable times and sets that field
// itself.
void ScheduleInputDlg::ReadTyping() {
  values_.title = CutText(ControlText(schedule_input::kTitle), kTitleSize - 1);
  values_.note = CutText(ControlText(schedule_input::kNote), kNoteSize - 1);
  values_.alarm = IsChecked(schedule_input::kAlarm) ? 1 : 0;
  ReadRepeat();
  ReadDayAndLead();
}

void ScheduleInputDlg::Command(int id) {
  switch (id) {
    case dlg_id::kOk: Ok(); break;
    case dlg_id::kCancel: Cancel(); break;
    case dlg_id::kHelp: ShowHelpTopic(this, schedule_input::kHelpTopic); break;
    default: TemplateDialog::Command(id); break;
  }
}

// Parses the time before anything is taken over. An unusable one still closes the dialog, with the
// other fields read so the typing is kept, and the typed time goes to rejectedTime_ because an
// empty time is what tells callers to store nothing.
void ScheduleInputDlg::Ok() {
  const TimeEntry entry =
      ParseTimeEntry(CutText(ControlText(schedule_input::kTime), kTimeTextSize - 1));
  if (!entry.Ok()) {
    MessageBox(this, entry.message, "", mb::kOk);
    rejectedTime_ = CutText(ControlText(schedule_input::kTime), kTimeTextSize - 1);
    ReadTyping();
    values_.time.clear();
    EndDialog(kRejected);
    return;
  }
  // The stored form of the time replaces what was typed, so the caller can use it as a key without
  // parsing it again.
  values_.time = entry.storedTime;
  ReadTyping();
  EndDialog(dlg_id::kOk);
}

// Does not read the controls, so apart from the time the caller's values stay as they were.
void ScheduleInputDlg::Cancel() {
  values_.time.clear();
  EndDialog(dlg_id::kCancel);
}

namespace {

// Empties the time here too, because the dialog can be closed without passing through Cancel. A
// rejected time counts as false like any other ending.
bool RunModally(ScheduleInputDlg& dialog, ScheduleEntry& values) {
  if (dialog.Execute() == dlg_id::kOk) return true;
  values.time.clear();
  return false;
}

}  // namespace

bool RunScheduleInput(QWidget* parent, ScheduleEntry& values) {
  ScheduleInputDlg dialog(parent, values);
  return RunModally(dialog, values);
}

bool RunScheduleInput(QWidget* parent, ScheduleEntry& values, RepeatRule& repeat) {
  ScheduleInputDlg dialog(parent, values, &repeat);
  return RunModally(dialog, values);
}

InputEnd RunScheduleInput(QWidget* parent, ScheduleEntry& values, RepeatRule& repeat, int& lead) {
  ScheduleInputDlg dialog(parent, values, &repeat, &lead);
  switch (dialog.Execute()) {
    case dlg_id::kOk: return InputEnd::kOk;
    // Ok has emptied the time, so the typed text is copied back from the dialog while it still
    // exists.
    case kRejected: values.time = dialog.RejectedTime(); return InputEnd::kRejected;
    default: values.time.clear(); return InputEnd::kCancelled;
  }
}
