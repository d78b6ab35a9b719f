/*
 * Puts the application together: the frame with its menu and control bar, the main window inside
 * it, and the signals that carry the window's state to the frame. InitMainWindow must run before
 * Show or Run, as both use the frame and window it creates.
 */
#include "app/calendar_app.h"

#include <QApplication>
#include <QIcon>

#include "app/calendar_window.h"
#include "platform/drawing/bitmap_resource.h"
#include "resources/command_keys.h"
#include "resources/commands.h"
#include "resources/main_menu.h"
#include "resources/resource_init.h"
#include "resources/strings.h"

namespace {
constexpr int kDateGadgetWidth = 12;  // average characters
constexpr int kSeparatorSize = 3;

struct ButtonGadget {
  int command;
  const char* bitmap;
};
}  // namespace

CalendarApp::CalendarApp() {
  InitResources();
  // No display name: Qt would append it to every caption the window system shows.
  QApplication::setApplicationName(QStringLiteral("solvenna"));
}

CalendarApp::~CalendarApp() = default;

void CalendarApp::InitMainWindow() {
  // Shared by two sides: the main window writes the date into it, and the frame shows it in the
  // control bar.
  auto* dateGadget = new TextGadget(kDateGadgetWidth);
  // Twelve average characters do not hold the longest dates in a proportional font.
  dateGadget->FitWidthTo("September 30,2026");
  const QString caption = QStringLiteral("%1 %2").arg(kProductName, kVersionText);
  frame_ = std::make_unique<FrameWindow>(caption, MainMenu(), LoadResourceString);
  // The frame is the parent and deletes the window, so window_ is only a plain pointer.
  window_ = new CalendarWindow(frame_.get(), dateGadget);
  frame_->setWindowIcon(QIcon(LoadBitmapResource("icon-1")));

  // Gadgets stand in the bar in the order they are added, so the calls below fix its layout.
  auto button = [this](int command, const char* bitmap) {
    frame_->AddButtonGadget(command, LoadBitmapResource(bitmap));
  };
  button(cmd::kPreviousPhoto, "button-previous-2");
  button(cmd::kNextPhoto, "button-next-1");
  frame_->AddSeparatorGadget(kSeparatorSize);
  button(cmd::kStyleClockCalendar, "button-style-clock-calendar-8");
  button(cmd::kStyleCalendarCorner, "button-style-calendar-corner-9");
  button(cmd::kStyleCalendarSchedule, "button-style-calendar-schedule-10");
  frame_->AddSeparatorGadget(kSeparatorSize);
  button(cmd::kFormatOriginal, "button-format-original-11");
  button(cmd::kFormatFit, "button-format-fit-12");
  frame_->AddSeparatorGadget(kSeparatorSize);
  frame_->AddTextGadget(dateGadget);
  frame_->AddSeparatorGadget(kSeparatorSize);
  button(cmd::kAddSchedule, "button-add-schedule-6");
  button(cmd::kDeleteSchedule, "button-delete-schedule-7");

  // The set-up reads the saved settings, so it has to come before Show chooses between full screen
  // and maximised.
  window_->SetUp();
  for (const CommandKeys& keys : MainWindowKeys()) frame_->SetCommandKeys(keys.command, keys.keys);
  frame_->SetClient(window_, window_);
  QObject::connect(window_, &CalendarWindow::FullScreenChanged, frame_.get(),
                   &FrameWindow::SetFullScreen);
  auto showStatus = [this] { frame_->SetStatusText(QString::fromStdString(window_->StatusText())); };
  QObject::connect(window_, &CalendarWindow::StatusTextChanged, frame_.get(), showStatus);
  // The set-up ran before the signal was connected, so the status bar gets its first text from
  // this direct call.
  showStatus();
  QObject::connect(window_, &CalendarWindow::CommandStatesChanged, frame_.get(),
                   &FrameWindow::UpdateCommandStates);
  // Exit posts a close request, so the close query runs exactly as for the system menu.
  QObject::connect(window_, &CalendarWindow::CloseRequested, frame_.get(), &QWidget::close,
                   Qt::QueuedConnection);
}

void CalendarApp::Show() {
  // SetFullScreen on the frame is called directly here: the window's own setter does nothing when
  // the setting is already on.
  if (window_->Desktop().fullScreen) {
    frame_->SetFullScreen(true);
  } else {
    frame_->ShowMaximizedOnScreen();
  }
}

// Blocks until the event loop ends and returns its exit code.
int CalendarApp::Run() {
  Show();
  return QApplication::exec();
}
