#include "schedule/alarm_dialog.h"

#include <QApplication>
#include <QLabel>

#include <algorithm>

#include "resources/dialog_templates.h"
#include "schedule/schedule_table.h"
#include "platform/tables/text_cut.h"
#include "schedule/time_text.h"

std::string AlarmNoticeText(int hour, int minute, std::string_view title) {
  return FormatClockTime(hour, minute) + " : " + std::string(title);
}

TAlarmDialog::TAlarmDialog(QWidget* parent, int hour, int minute, std::string_view title)
    : TemplateDialog(parent, AlarmTemplate()),
      hour_(hour),
      minute_(minute),
      title_(CutText(title, kTitleSize - 1)) {}

void TAlarmDialog::SetupWindow() {
  SetControlText(alarm_dialog::kText, AlarmNoticeText(hour_, minute_, title_));
  FitNotice();
  QApplication::beep();
}

void TAlarmDialog::FitNotice() {
  auto* notice = ControlAs<QLabel>(alarm_dialog::kText);
  QWidget* button = Control(alarm_dialog::kOkButton);
  if (!notice || !button) return;
  // A line breaks only between words: the widest word sets the least width.
  int widestWord = 0;
  for (const QString& word : notice->text().split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
    widestWord = std::max(widestWord, notice->fontMetrics().horizontalAdvance(word));
  }
  const int widening = std::max(0, widestWord - notice->contentsRect().width());
  if (widening > 0) {
    resize(width() + widening, height());
    notice->resize(notice->width() + widening, notice->height());
    button->move(button->x() + widening / 2, button->y());
  }
  const int growth = std::max(0, notice->heightForWidth(notice->width()) - notice->height());
  if (growth > 0) {
    resize(width(), height() + growth);
    notice->resize(notice->width(), notice->height() + growth);
    button->move(button->x(), button->y() + growth);
  }
}

void TAlarmDialog::Command(int id) {
  if (id == alarm_dialog::kOkButton) {
    EndDialog(id);
    return;
  }
  TemplateDialog::Command(id);
}
