/*
 * Words the alarm notices and runs the dialog that shows them. The text functions turn pending
 * alarms into one string, which the dialog keeps until SetupWindow puts it into the controls and
 * FitNotice enlarges the window around it. Command ends the dialog with the id of the button
 * pressed, and SnoozeMinutes turns that id into minutes for whoever opened the notice.
 */
#include "schedule/alarm_dialog.h"

#include <QApplication>
#include <QLabel>

#include <algorithm>

#include "platform/tables/text_cut.h"
#include "resources/dialog_templates.h"
#include "schedule/reminders.h"
#include "schedule/schedule_table.h"
#include "schedule/time_text.h"

namespace {

// A cascading step, in pixels: enough to show the title bar's and the text's edge beneath.
constexpr int kCascadeStep = 24;

}  // namespace

std::string AlarmNoticeText(int hour, int minute, std::string_view title) {
  return FormatClockTime(hour, minute) + " : " + std::string(title);
}

std::string AlarmNoticeText(const PendingAlarm& alarm, std::int64_t nowMinute) {
  const std::optional<StoredTimeParts> time = ReadStoredTime(alarm.time);
  // A stored time that cannot be read counts as now, which leads to the plain clock notice below.
  const std::int64_t at =
      time ? MinuteNumber(alarm.day, time->hour, time->minute) : nowMinute;
  if (at <= nowMinute || alarm.day.year == 0) {
    // The remainder after whole days is the minute of the day: 870 gives 14 and 30, shown as
    // "02:30PM".
    const int minuteOfDay = int(nowMinute - DayOfMinute(nowMinute) * kMinutesPerDay);
    return AlarmNoticeText(minuteOfDay / 60, minuteOfDay % 60, alarm.title);
  }
  // The cap of 366 days is applied in 64 bits, so the cast to int cannot overflow.
  return LeadTimePhrase(int(std::min<std::int64_t>(at - nowMinute, 366 * kMinutesPerDay))) +
         ": " + ToDisplayTime(alarm.time) + " " + alarm.title;
}

std::string MissedAlarmsText(const std::vector<PendingAlarm>& missed) {
  std::string text = "Missed alarms:";
  for (const PendingAlarm& alarm : missed) {
    text += "\n" + FormatDateText(alarm.day) + " " + ToDisplayTime(alarm.time) + " " + alarm.title;
  }
  return text;
}

// Command also uses this to recognize a snooze button, so a new one needs a case here and a place
// in the id lists of SetupWindow and FitNotice.
int SnoozeMinutes(int result) {
  switch (result) {
    case alarm_dialog::kSnooze5: return 5;
    case alarm_dialog::kSnooze15: return 15;
    default: return 0;
  }
}

TAlarmDialog::TAlarmDialog(QWidget* parent, int hour, int minute, std::string_view title)
    : TAlarmDialog(parent, AlarmNoticeText(hour, minute, CutText(title, kTitleSize - 1)), "",
                   true) {}

TAlarmDialog::TAlarmDialog(QWidget* parent, std::string text, std::string note, bool snoozable)
    : TemplateDialog(parent, AlarmTemplate()),
      text_(std::move(text)),
      note_(std::move(note)),
      snoozable_(snoozable) {}

void TAlarmDialog::SetupWindow() {
  // Both texts must be in place before FitNotice, which measures them.
  SetControlText(alarm_dialog::kText, text_);
  SetControlText(alarm_dialog::kNote, note_);
  for (const int id : {alarm_dialog::kSnooze5, alarm_dialog::kSnooze15}) {
    if (QWidget* button = Control(id)) button->setVisible(snoozable_);
  }
  FitNotice();
  // cascade_ is read only here, so Cascade has to be called before the dialog is set up.
  if (cascade_ > 0) move(pos() + QPoint(cascade_ * kCascadeStep, cascade_ * kCascadeStep));
  QApplication::beep();
}

void TAlarmDialog::FitNotice() {
  auto* notice = ControlAs<QLabel>(alarm_dialog::kText);
  auto* note = ControlAs<QLabel>(alarm_dialog::kNote);
  if (!notice || !note) return;
  // Everything below a label moves down as far as the label grows.
  std::vector<QWidget*> below = {note};
  for (const int id : {alarm_dialog::kOkButton, alarm_dialog::kSnooze5, alarm_dialog::kSnooze15}) {
    if (QWidget* button = Control(id)) below.push_back(button);
  }
  // A line breaks only between words: the widest word sets the least width.
  int widestWord = 0;
  for (const QLabel* label : {notice, note}) {
    for (const QString& line : label->text().split(QLatin1Char('\n'))) {
      for (const QString& word : line.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        widestWord = std::max(widestWord, label->fontMetrics().horizontalAdvance(word));
      }
    }
  }
  // With a widest word of 230 pixels and room for 200, the dialog and both labels widen by 30 and
  // the buttons move right by 15, keeping their place about the middle.
  const int widening = std::max(0, widestWord - notice->contentsRect().width());
  if (widening > 0) {
    resize(width() + widening, height());
    for (QLabel* label : {notice, note}) label->resize(label->width() + widening, label->height());
    for (QWidget* widget : below) {
      if (widget != note) widget->move(widget->x() + widening / 2, widget->y());
    }
  }
  const auto grow = [&](QLabel* label, const std::vector<QWidget*>& under) {
    // A label that needs 64 pixels and has 40 grows by 24, as does the dialog, and what lies under
    // it moves down 24; a label with room to spare is never shrunk.
    const int growth = std::max(0, label->heightForWidth(label->width()) - label->height());
    if (growth == 0) return;
    resize(width(), height() + growth);
    label->resize(label->width(), label->height() + growth);
    for (QWidget* widget : under) widget->move(widget->x(), widget->y() + growth);
  };
  notice->setWordWrap(true);
  note->setWordWrap(true);
  grow(notice, below);
  // The note is the first element of below, so skipping it leaves the buttons. They have already
  // moved with the notice, and this adds the note's own growth.
  if (!note_.empty()) grow(note, std::vector<QWidget*>(below.begin() + 1, below.end()));
}

void TAlarmDialog::Command(int id) {
  // Without snoozable_ the snooze ids are not accepted here and go to the base class.
  if (id == alarm_dialog::kOkButton || (snoozable_ && SnoozeMinutes(id) > 0)) {
    EndDialog(id);
    return;
  }
  TemplateDialog::Command(id);
}
