#include "schedule/alarm_ring.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWidget>

#include "schedule/alarm_dialog.h"
#include "schedule/desktop_notice.h"
#include "schedule/schedule_model.h"

namespace {

// The notices open now, for cascading the next one.
int openNotices = 0;

// Runs a notice and its desktop notification; the button that ended it.
int ShowNotice(QWidget* owner, const std::string& text, const std::string& note, bool snoozable) {
  SendDesktopNotice(text, note);
  TAlarmDialog notice(owner ? owner->window() : nullptr, text, note, snoozable);
  notice.Cascade(openNotices);
  ++openNotices;
  const int result = notice.Execute();
  --openNotices;
  return result;
}

// Runs show once the running handler has returned, while owner lives (always, without one).
template <typename Show>
void Soon(QWidget* owner, Show show) {
  QObject* context = owner ? static_cast<QObject*>(owner) : QCoreApplication::instance();
  QMetaObject::invokeMethod(context, std::move(show), Qt::QueuedConnection);
}

}  // namespace

void RingNoticeSoon(QWidget* owner, std::string text, std::function<void(int)> snoozed) {
  Soon(owner, [owner = QPointer<QWidget>(owner), text = std::move(text),
               snoozed = std::move(snoozed)] {
    if (const int minutes = SnoozeMinutes(ShowNotice(owner, text, "", true)); minutes > 0) {
      snoozed(minutes);
    }
  });
}

void RingDueAlarm(QWidget* owner, ScheduleModel& model, int hour, int minute) {
  std::optional<PendingAlarm> due = model.TakeDue(hour, minute);
  if (!due) return;
  // The model lives as long as the window that owns it; a notice without an owner snoozes
  // into the model it was rung from, which the caller keeps.
  Soon(owner, [owner = QPointer<QWidget>(owner), hadOwner = owner != nullptr, model = &model,
               alarm = std::move(*due)] {
    const int result = ShowNotice(owner, AlarmNoticeText(alarm, CurrentMinuteNumber()), alarm.note, true);
    if (const int minutes = SnoozeMinutes(result); minutes > 0 && (owner || !hadOwner)) {
      model->Snooze(alarm, minutes);
    }
  });
}

void ShowMissedAlarms(QWidget* owner, std::vector<PendingAlarm> missed) {
  if (missed.empty()) return;
  Soon(owner, [owner = QPointer<QWidget>(owner), missed = std::move(missed)] {
    // A single missed alarm keeps its note; a list has none.
    ShowNotice(owner, MissedAlarmsText(missed), missed.size() == 1 ? missed[0].note : "", false);
  });
}
