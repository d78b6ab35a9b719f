#include "app/schedule_commands.h"

#include <QFileDialog>

#include "platform/dialogs/message_box.h"
#include "platform/system/wait_cursor.h"
#include "schedule/find_dialog.h"
#include "schedule/schedule_folder.h"
#include "schedule/schedule_messages.h"
#include "schedule/schedule_model.h"

namespace {

constexpr const char* kFileFilter = "iCalendar files (*.ics);;All files (*)";
constexpr std::string_view kImportCaption = "Import iCalendar";
constexpr std::string_view kExportCaption = "Export iCalendar";

}  // namespace

namespace {

// The folder of the model's tables, open; a failure is shown and answers false.
bool OpenFolder(QWidget* owner, ScheduleFolder& folder) {
  const TableResult opened = folder.Open();
  if (opened == table_result::kOk) return true;
  ShowScheduleMessage(owner, StoreErrorText(opened));
  return false;
}

}  // namespace

bool ImportIcsFromFile(QWidget* owner, ScheduleModel& schedule, const std::string& path,
                       const CalendarDate& today) {
  ScheduleFolder folder(schedule);
  if (!OpenFolder(owner, folder)) return false;
  IcsImportCounts counts;
  {
    WaitCursor wait;
    counts = ImportIcsFile(folder, path, today);
  }
  // One answer for the whole file, a failure to write included.
  MessageBox(owner, ImportReportText(counts), kImportCaption,
             mb::kOk | (counts.notSaved ? mb::kIconStop : mb::kIconInformation));
  return counts.added > 0;
}

bool RunImportIcs(QWidget* owner, ScheduleModel& schedule, const CalendarDate& today) {
  const QString path = QFileDialog::getOpenFileName(owner, QString::fromUtf8(kImportCaption.data()),
                                                    QString(), QString::fromUtf8(kFileFilter));
  if (path.isEmpty()) return false;
  return ImportIcsFromFile(owner, schedule, path.toStdString(), today);
}

bool ExportIcsToFile(QWidget* owner, ScheduleModel& schedule, const std::string& path) {
  ScheduleFolder folder(schedule);
  if (!OpenFolder(owner, folder)) return false;
  int written = 0;
  bool done = false;
  {
    WaitCursor wait;
    done = ExportIcsFile(folder, path, CurrentUtcStamp(), written);
  }
  if (folder.UidReadFailure() != table_result::kOk) {
    ShowScheduleMessage(owner, StoreErrorText(folder.UidReadFailure()));
  }
  if (!done) {
    MessageBox(owner, path + " could not be written.", kExportCaption, mb::kOk | mb::kIconStop);
    return false;
  }
  MessageBox(owner, ExportReportText(written, folder.LeftOut(), path), kExportCaption,
             mb::kOk | mb::kIconInformation);
  return true;
}

void RunExportIcs(QWidget* owner, ScheduleModel& schedule) {
  QString path =
      QFileDialog::getSaveFileName(owner, QString::fromUtf8(kExportCaption.data()),
                                   QStringLiteral("schedule.ics"), QString::fromUtf8(kFileFilter));
  if (path.isEmpty()) return;
  if (!path.endsWith(QStringLiteral(".ics"), Qt::CaseInsensitive)) path += QStringLiteral(".ics");
  ExportIcsToFile(owner, schedule, path.toStdString());
}

std::optional<CalendarDate> RunFind(QWidget* owner, ScheduleModel& schedule,
                                    const CalendarDate& today) {
  ScheduleSearchIndex index;
  if (schedule.HasStore()) {
    WaitCursor wait;
    index.Load(schedule.Engine(), schedule.Repeats(), today, &schedule.Exceptions());
  }
  FindDlg dialog(owner, index);
  dialog.Execute();
  return dialog.Picked();
}
