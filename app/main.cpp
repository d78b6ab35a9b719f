#include <QApplication>

#include "app/calendar_app.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  CalendarApp calendarApp;
  calendarApp.InitMainWindow();
  return calendarApp.Run();
}
