#include <QApplication>

#include "app/calendar_app.h"
#include "app/calendar_window.h"
#include "app/run_lock.h"
#include "app/settings.h"
#include "app/termination_signals.h"
#include "resources/commands.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  const RunLock lock = LockRunFolderOrSay(CurrentDirectoryText().value_or(std::string()));
  if (lock.heldElsewhere) return 1;
  CalendarApp calendarApp;
  calendarApp.InitMainWindow();
  // A logout asks the program to end: it closes as File, Exit does, keeping its settings.
  const TerminationSignals termination(
      [&calendarApp] { calendarApp.Window().OnCommand(cmd::kExit); });
  return calendarApp.Run();
}
