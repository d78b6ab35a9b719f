// A main window set up and shown at 640 x 400, as the window tests drive it, with its first
// photo read (it is read in the background).
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <memory>

#include "app/calendar_window.h"

inline std::unique_ptr<CalendarWindow> ShownWindow(TextGadget& dateGadget) {
  auto window = std::make_unique<CalendarWindow>(nullptr, &dateGadget);
  window->SetUp();
  window->resize(640, 400);
  window->show();
  QApplication::processEvents();
  EXPECT_TRUE(QTest::qWaitFor([&] { return !window->Photos().PhotoPending(); }))
      << "the first photo was not read";
  return window;
}
