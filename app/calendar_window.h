// The main window: the frame's client showing the photo, the calendar, the clock, the time and
// the day's schedule, and the target of every menu command and timer tick.
#pragma once

#include <QPixmap>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/photo_list.h"
#include "app/settings.h"
#include "app/vbx_wrappers.h"
#include "platform/system/frame_window.h"
#include "platform/printer/printer.h"
#include "platform/controls/vbx_picture.h"
#include "schedule/calendar_date.h"
#include "schedule/schedule_list_box.h"
#include "schedule/schedule_model.h"

struct PrintSources;

class CalendarWindow : public QWidget, public CommandTarget {
  Q_OBJECT

 public:
  static constexpr int kClockInterval = 30000;

  CalendarWindow(QWidget* parent, TextGadget* dateGadget);
  ~CalendarWindow() override;

  // Runs once the window exists and before the frame is first shown. The clock timer ticks
  // every clockInterval ms (tests ask for short ticks).
  void SetUp(int clockInterval = kClockInterval);

  void OnCommand(int command) override;
  CommandState QueryCommandState(int command) override;
  bool CanClose() override;
  // Whether command is one of the window's (a menu item, button or key that does something).
  static bool HandlesCommand(int command) { return FindCommand(command) != nullptr; }
  // A timer tick: the slide show's or the 30-second clock's.
  void OnTimer(int timerId);
  // An event of a child control, by the control's child number and the event's index.
  void OnControlEvent(int childId, int eventIndex);

  void LayOut();
  // Step to the next or previous photo. A large one not decoded yet follows in the background,
  // the window painting on meanwhile; steps taken before it comes go on from it without
  // waiting, so quick presses end at the photo the last one asked for.
  void NextPhoto();
  void PreviousPhoto();

  const std::string& StartDirectory() const { return startDirectory; }
  const std::string& SettingsPath() const { return settingsPath; }
  const std::string& PhotoDirectory() const { return settings.photoDirectory; }
  LayoutStyle Style() const { return settings.style; }
  PhotoFormat Format() const { return settings.format; }
  int ClockTimerId() const { return clockTimerId; }
  int SlideTimerId() const { return slideTimerId; }
  unsigned SlideInterval() const { return slideInterval; }
  const CalendarDate& Today() const { return today; }
  const CalendarDate& SelectedDate() const { return selectedDate; }
  const PhotoList& Photos() const { return photos; }
  const DesktopSettings& Desktop() const { return settings.desktop; }
  // The status-bar text of the photo on show, and the notice shown in the photo's place.
  std::string StatusText() const;
  std::string PhotoNotice() const;
  // The photo's file name as assistive technologies read it, or the notice in its place.
  std::string PhotoName() const;
  TVbxMh3dCalendar& Calendar() { return *calendar; }
  TVbxMhClock& Clock() { return *clock; }
  TScheduleListBox& ScheduleList() { return *scheduleList; }
  ScheduleModel& Schedule() { return scheduleModel; }
  // After SetUp.
  class SyncCenter& Sync() { return *syncCenter; }
  TPrinter& Printer() { return *printer; }

 signals:
  // Emitted when something other than a command may have changed a command's state.
  void CommandStatesChanged();
  void CloseRequested();
  // The frame is to cover its screen, or to be shown with its bars again.
  void FullScreenChanged(bool on);
  void StatusTextChanged();
  // Emitted after each layout (the Style commands ask for exactly one).
  void LaidOut();

 protected:
  void timerEvent(QTimerEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  // A photo in its original form that is larger than its frame is moved by dragging it and by
  // Shift with the arrow keys.
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void SetDateGadgetText();
  // One command of the window: what it does and how it shows in the menu and on the control bar.
  struct WindowCommand {
    int id;
    std::function<void(CalendarWindow&)> run;
    std::function<CommandState(const CalendarWindow&)> state;  // none: enabled, never checked
  };
  static const std::vector<WindowCommand>& Commands();  // app/window_commands.cpp
  static const WindowCommand* FindCommand(int command);
  // The dialog commands of the other rooms.
  void OpenAddressBook();
  void PreviewCalendar();
  void PrintYear();
  void AddSchedule();
  void DeleteSchedule();
  void ImportIcs();
  void ExportIcs();
  void FindInSchedule();
  void OpenSyncAccounts();
  void OpenSubscriptions();
  // Tells that the day's read-only line is of a subscribed calendar, when it is one.
  void RefuseSubscribedLine(std::size_t line);
  void ChangePhotoDirectory();
  void PrintCalendar();
  PrintSources PrintSourcesOf();
  void InvalidatePhotoArea();
  // The preloader ended a decoding: the pending photo is shown if it was the one.
  void OnPhotoDecoded();
  // Shows the photo in its original form from wanted on, as far as the photo reaches; false
  // when no photo is shown in its original form.
  bool PanPhotoTo(Point wanted);
  void SetStyle(LayoutStyle newStyle);
  void SetFormat(PhotoFormat newFormat);
  void TogglePhotoOption(bool PhotoOptions::*option);
  // Tells the photo list the frame fitted photos are drawn into.
  void UpdatePhotoFrame();
  void StartSlideShow(std::uint16_t interval);
  void StopSlideShow();
  void ApplyLayoutStep(const struct LayoutStep& step);
  std::string CurrentTimeText() const;
  void ShowScheduleOf(const CalendarDate& date);
  void MoveCalendarTo(const CalendarDate& date);
  void ShowToday();
  void SetFullScreen(bool on);
  void SetPhotoOrder(bool shuffle, bool subfolders);
  // After entries came in from elsewhere: today's alarms and the shown day read again.
  void ReloadSchedule();
  // Shows a day as if picked in the calendar.
  void SelectDay(const CalendarDate& date);
  // Marks the days of the calendar's month that have entries; run whenever the day list is
  // listed again, as after every change of the schedule or of the shown day.
  void MarkDaysWithEntries();

  std::uint16_t slideInterval = 0;
  PhotoList photos;
  std::unique_ptr<TPrinter> printer;
  std::unique_ptr<TVbxMh3dCalendar> calendar;
  std::unique_ptr<TVbxMhClock> clock;
  ScheduleModel scheduleModel;  // before the list, which views it
  std::unique_ptr<TScheduleListBox> scheduleList;
  // After the model, which its sync changes; made at set-up from the settings.
  std::unique_ptr<class SyncCenter> syncCenter;
  // Made at set-up, when the clock's look at the reminders starts.
  std::unique_ptr<class BirthdayAlarms> birthdayAlarms;
  int clockTimerId = 0;
  int slideTimerId = 0;
  CalendarDate today;
  CalendarDate selectedDate;
  TextGadget* dateGadget;  // owned by the control bar
  QPixmap clockFace;
  VbxPictureHandle clockPicture;
  std::string startDirectory;
  std::string settingsPath;
  // As read at set-up and changed by the commands; the photo options live in the photo list.
  Settings settings;
  // The photo's memory message was shown for the photo on show; it is shown again only after the
  // photo area changes, so closing it does not bring it back with the repaint.
  bool paletteMessageShown = false;
  // The photo's pixel at its frame's top left in original form, and the drag moving it.
  Point photoOrigin;
  struct Drag {
    QPoint start;
    Point origin;
  };
  std::optional<Drag> drag;
};
