#include "app/calendar_window.h"

#include <QTimerEvent>

#include "platform/system_clock.h"
#include "resources/commands.h"

CalendarWindow::CalendarWindow(QWidget* parent, TextGadget* dateGadget)
    : QWidget(parent), dateGadget(dateGadget) {
  setObjectName(QStringLiteral("CustomCalendarClass"));
  const SystemDateTime now = CurrentDateTime();
  today = {std::int16_t(now.year), std::uint8_t(now.day), std::uint8_t(now.month)};
  selectedDate = today;
}

CalendarWindow::~CalendarWindow() {
  if (clockTimerId != 0) killTimer(clockTimerId);
  if (slideTimerId != 0) killTimer(slideTimerId);
}

void CalendarWindow::SetUp() {
  SetDateGadgetText();
  startDirectory = CurrentDirectoryText();
  settingsPath = startDirectory + kSettingsFileName;
  Settings read{photoDirectory, style, format};
  ReadSettings(settingsPath, read);
  photoDirectory = read.photoDirectory;
  style = read.style;
  format = read.format;

  QPalette background = palette();
  background.setColor(QPalette::Window, QColor(192, 192, 192));
  setPalette(background);
  setAutoFillBackground(true);

  clockTimerId = startTimer(kClockInterval);
  slideTimerId = 0;
  slideInterval = 0;
  setFocusPolicy(Qt::StrongFocus);
  setFocus();
}

void CalendarWindow::SetDateGadgetText() {}

void CalendarWindow::OnCommand(int command) {
  if (command == cmd::kExit) emit CloseRequested();
}

CommandState CalendarWindow::QueryCommandState(int command) { return {}; }

bool CalendarWindow::CanClose() {
  WriteSettings(settingsPath, {photoDirectory, style, format});
  return true;
}

void CalendarWindow::OnTimer(int timerId) {}

void CalendarWindow::timerEvent(QTimerEvent* event) { OnTimer(event->timerId()); }
