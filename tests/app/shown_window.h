// A main window set up and shown at 640 x 400, as the window tests drive it.
#pragma once

#include <QApplication>

#include <memory>

#include "app/calendar_window.h"

inline std::unique_ptr<CalendarWindow> ShownWindow(TextGadget& dateGadget) {
  auto window = std::make_unique<CalendarWindow>(nullptr, &dateGadget);
  window->SetUp();
  window->resize(640, 400);
  window->show();
  QApplication::processEvents();
  return window;
}
