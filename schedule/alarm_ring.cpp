#include "schedule/alarm_ring.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWidget>

#include "platform/system/system_clock.h"
#include "schedule/alarm_dialog.h"
#include "schedule/desktop_notice.h"
#include "schedule/schedule_model.h"

namespace {

void ShowAlarmNotice(QWidget* owner, const std::string& title) {
  const SystemDateTime now = CurrentDateTime();
  SendDesktopNotice(AlarmNoticeText(now.hour, now.minute, title));
  TAlarmDialog notice(owner ? owner->window() : nullptr, now.hour, now.minute, title);
  notice.Execute();
}

}  // namespace

void RingDueAlarm(QWidget* owner, ScheduleModel& model, int hour, int minute) {
  const std::optional<std::string> title = model.TakeDueAlarm(hour, minute);
  if (!title) return;
  // The notice goes with its owner: one that is gone by then opens no notice.
  QObject* context = owner ? static_cast<QObject*>(owner) : QCoreApplication::instance();
  QMetaObject::invokeMethod(
      context, [owner = QPointer<QWidget>(owner), title = *title] { ShowAlarmNotice(owner, title); },
      Qt::QueuedConnection);
}
