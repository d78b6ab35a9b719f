#include <QApplication>

#include "app/calendar_app.h"
#include "app/run_lock.h"
#include "app/settings.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  const RunLock lock = LockRunFolderOrSay(CurrentDirectoryText().value_or(std::string()));
  if (lock.heldElsewhere) return 1;
  CalendarApp calendarApp;
  calendarApp.InitMainWindow();
  return calendarApp.Run();
}
