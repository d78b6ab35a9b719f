// The main window: the frame's client showing the photo, the calendar, the clock, the time and
// the day's schedule, and the target of every menu command and timer tick.
#pragma once

#include <QWidget>

#include <cstdint>
#include <string>

#include "app/settings.h"
#include "platform/frame_window.h"

struct WindowDate {
  std::int16_t year = 0;
  std::uint8_t day = 0;
  std::uint8_t month = 0;
};

class CalendarWindow : public QWidget, public CommandTarget {
  Q_OBJECT

 public:
  static constexpr int kClockTimerRequest = 1004;
  static constexpr int kClockInterval = 30000;

  CalendarWindow(QWidget* parent, TextGadget* dateGadget);
  ~CalendarWindow() override;

  // Runs once the window exists and before the frame is first shown.
  void SetUp();

  void OnCommand(int command) override;
  CommandState QueryCommandState(int command) override;
  bool CanClose() override;
  void OnTimer(int timerId);

  // Paths of this run.
  const std::string& StartDirectory() const { return startDirectory; }
  const std::string& SettingsPath() const { return settingsPath; }
  const std::string& PhotoDirectory() const { return photoDirectory; }
  int Style() const { return style; }
  int Format() const { return format; }
  int ClockTimerId() const { return clockTimerId; }

 signals:
  // Emitted when something other than a command may have changed a command's state.
  void CommandStatesChanged();
  void CloseRequested();

 protected:
  void timerEvent(QTimerEvent* event) override;

 private:
  void SetDateGadgetText();

  std::uint16_t slideInterval = 0;
  int clockTimerId = 0;
  int slideTimerId = 0;
  WindowDate today;
  WindowDate selectedDate;
  TextGadget* dateGadget;  // owned by the control bar
  std::string startDirectory;
  std::string settingsPath;
  std::string photoDirectory;
  std::int16_t style = 2;
  std::int16_t format = 1;
};
