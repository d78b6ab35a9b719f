// The application: builds the frame with its menu, control bar, status bar and main window.
#pragma once

#include <memory>

#include "platform/system/frame_window.h"

class CalendarWindow;

inline constexpr const char* kProductName = "Corvi Solvenna";
inline constexpr const char* kVersionText = "1.4";

class CalendarApp {
 public:
  CalendarApp();  // a QApplication must exist
  ~CalendarApp();
  CalendarApp(const CalendarApp&) = delete;
  CalendarApp& operator=(const CalendarApp&) = delete;

  // Builds the frame and the main window and runs the main window's set-up.
  void InitMainWindow();
  // Shows the frame maximised, or full screen when it was left so.
  void Show();
  // Shows the frame and runs the event loop until the frame is closed.
  int Run();

  FrameWindow& Frame() { return *frame_; }
  CalendarWindow& Window() { return *window_; }

 private:
  std::unique_ptr<FrameWindow> frame_;
  CalendarWindow* window_ = nullptr;  // owned by the frame
};
