// The main window: command states, style and format commands, the slide show, the clock tick
// at a new day, calendar events, the Dir and Print commands, and what the window shows.
#include "app/calendar_window.h"

#include <gtest/gtest.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <filesystem>

#include "app/layout.h"
#include "app/dir_dialog.h"
#include "platform/dialogs/dialog_controls.h"
#include "platform/dialogs/message_box.h"
#include "platform/system/system_clock.h"
#include "resources/commands.h"
#include "resources/resource_init.h"
#include "schedule/alarm_dialog.h"
#include "schedule/schedule_input_dialog.h"
#include "tests/app/shown_window.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

const fs::path kData = SOLVENNA_TESTDATA;

// The copy can take over the permissions of a read-only source, so it is made writable for its
// owner; otherwise a later copy over it could fail.
void CopyPhoto(const char* from, const fs::path& to) {
  fs::copy_file(kData / from, to, fs::copy_options::overwrite_existing);
  fs::permissions(to, fs::perms::owner_read | fs::perms::owner_write);
}

// Answers the next modal dialog with a command once it is running.
void AnswerNextDialog(int command) {
  // Must be called before the command that opens the dialog, as that command blocks until the
  // dialog ends. If no template dialog is active when the timer fires, nothing is answered and
  // nothing fails, so a test has to check the outcome itself.
  QTimer::singleShot(0, [command] {
    if (auto* dialog = dynamic_cast<TemplateDialog*>(QApplication::activeModalWidget())) {
      dialog->Command(command);
    }
  });
}

class CalendarWindowTest : public ::testing::Test {
 protected:
  // The names set the order in which the photos come: a.bmp is shown first and b.gif next, which
  // several tests rely on.
  CalendarWindowTest() : clock({2026, 12, 22, 10, 0, 0}) {
    InitResources();
    CopyPhoto("bmp/bmpsuite/g/rgb24.bmp", "a.bmp");
    CopyPhoto("gif/giflib/pic/treescap.gif", "b.gif");
    CopyPhoto("jpeg/image-rs/images/iptc.jpg", "c.jpg");
  }

  // Built on first use, so a test can remove photos, write solven.ini or change folders before the
  // window reads them.
  CalendarWindow& Window() {
    if (!window) window = ShownWindow(gadget);
    return *window;
  }

  // The timers are asked of Qt's event dispatcher rather than of the window, so an old slide timer
  // left running would show up as a second interval. The clock timer belongs to the same window
  // and is left out.
  std::vector<int> SlideTimerIntervals() {
    std::vector<int> intervals;
    for (const auto& t : QAbstractEventDispatcher::instance()->registeredTimers(window.get())) {
      if (t.timerId != window->ClockTimerId()) intervals.push_back(t.interval);
    }
    return intervals;
  }

  // Destruction runs from the bottom up: the window goes first, while the gadget, the clock and
  // the folder it uses still exist.
  ScopedTempCurrentDir dir;
  ScopedTestClock clock;
  MessageBoxRecorder messages;
  TextGadget gadget{12};
  std::unique_ptr<CalendarWindow> window;
};

TEST_F(CalendarWindowTest, SetUpShowsTheFirstPhotoAndToday) {
  CalendarWindow& w = Window();
  EXPECT_EQ(w.Photos().PhotoPath(), "a.bmp");
  EXPECT_NE(w.Photos().CurrentPhoto(), nullptr);
  // The gadget writes the date without a space after the comma, unlike the "December 22, 2026" of
  // schedule entries.
  EXPECT_EQ(gadget.text(), QStringLiteral("December 22,2026"));
  EXPECT_NE(w.ClockTimerId(), 0);
  // An id of 0 means that no slide show is running; the clock timer, in contrast, starts with the
  // window.
  EXPECT_EQ(w.SlideTimerId(), 0);
  EXPECT_EQ(w.Clock().width(), 128);
  EXPECT_TRUE(w.Clock().isVisible());
}

TEST_F(CalendarWindowTest, CommandStatesFollowStyleFormatAndSlideShow) {
  CalendarWindow& w = Window();
  EXPECT_TRUE(w.QueryCommandState(cmd::kStyleClockCalendar).checked);
  EXPECT_FALSE(w.QueryCommandState(cmd::kStylePhotoOnly).checked);
  EXPECT_TRUE(w.QueryCommandState(cmd::kFormatFit).checked);
  EXPECT_FALSE(w.QueryCommandState(cmd::kFormatOriginal).checked);
  EXPECT_TRUE(w.QueryCommandState(cmd::kSlideNone).checked);
  EXPECT_TRUE(w.QueryCommandState(cmd::kPrintCalendar).enabled);
  EXPECT_TRUE(w.QueryCommandState(cmd::kPrinterSetup).enabled);
  w.OnCommand(cmd::kFormatOriginal);
  EXPECT_EQ(w.Format(), PhotoFormat::Original);
  EXPECT_TRUE(w.QueryCommandState(cmd::kFormatOriginal).checked);
}

TEST_F(CalendarWindowTest, PrintIsDisabledUntilAPhotoWasListed) {
  // The fixture has already copied the photos, so they are removed before the first call of
  // Window().
  fs::remove("a.bmp");
  fs::remove("b.gif");
  fs::remove("c.jpg");
  CalendarWindow& w = Window();
  EXPECT_FALSE(w.QueryCommandState(cmd::kPrintCalendar).enabled);
  // With no photo the command does nothing at all: no dialog opens.
  w.OnCommand(cmd::kPrintCalendar);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(CalendarWindowTest, AStyleCommandPostsOneLayoutAndNoneWhenUnchanged) {
  CalendarWindow& w = Window();
  int layouts = 0;
  QObject::connect(&w, &CalendarWindow::LaidOut, [&layouts] { ++layouts; });
  // This style is already in use, so even after the event loop has run no layout may follow.
  w.OnCommand(cmd::kStyleClockCalendar);
  QApplication::processEvents();
  EXPECT_EQ(layouts, 0);
  w.OnCommand(cmd::kStyleCalendarSchedule);
  // Still 0 right after the command: the layout is posted and runs only when events are processed.
  // Code that reads positions after a style command has to let the event loop run first.
  EXPECT_EQ(layouts, 0);
  QApplication::processEvents();
  EXPECT_EQ(layouts, 1);
  EXPECT_EQ(w.Style(), LayoutStyle::CalendarAndSchedule);
  EXPECT_TRUE(w.QueryCommandState(cmd::kStyleCalendarSchedule).checked);
  EXPECT_FALSE(w.Clock().isVisible());
}

TEST_F(CalendarWindowTest, ChoosingAnotherIntervalReplacesTheSlideShowTimer) {
  CalendarWindow& w = Window();
  w.OnCommand(cmd::kSlide5);
  EXPECT_EQ(SlideTimerIntervals(), (std::vector<int>{5000}));
  w.OnCommand(cmd::kSlide60);
  // A single interval is left, so the 5 second timer was ended and not just joined by the new one.
  EXPECT_EQ(SlideTimerIntervals(), (std::vector<int>{60000}));
  EXPECT_EQ(w.SlideInterval(), 60000u);
  EXPECT_TRUE(w.QueryCommandState(cmd::kSlide60).checked);
  EXPECT_FALSE(w.QueryCommandState(cmd::kSlide5).checked);
  // The tick is delivered by hand with the slide timer's id, which spares the test a wait of 60
  // seconds. It moves from a.bmp to b.gif.
  w.OnTimer(w.SlideTimerId());
  EXPECT_EQ(w.Photos().PhotoPath(), "b.gif");
  w.OnCommand(cmd::kSlideNone);
  EXPECT_TRUE(SlideTimerIntervals().empty());
  EXPECT_EQ(w.SlideInterval(), 0u);
}

TEST_F(CalendarWindowTest, TheFirstTickOfANewDayMovesEverythingToIt) {
  CalendarWindow& w = Window();
  // Another day is selected first, so the jump to the new day at midnight can be told apart from a
  // selection that merely stayed on today.
  w.Calendar().SetProp(calprop::kDay, 3);
  w.OnControlEvent(TVbxMh3dCalendar::kChildId, monthcal::kDayChanged);
  EXPECT_EQ(w.SelectedDate().day, 3);

  w.OnTimer(w.ClockTimerId());
  EXPECT_EQ(w.Photos().PhotoPath(), "a.bmp");  // the same day: no new photo

  // The tick comes 20 seconds after midnight; the day is compared, not the exact time. Today, the
  // selection, the calendar, the gadget and the photo all have to move together.
  clock.Set({2026, 12, 23, 0, 0, 20});
  w.OnTimer(w.ClockTimerId());
  EXPECT_EQ(w.Today(), (CalendarDate{2026, 23, 12}));
  EXPECT_EQ(w.SelectedDate(), (CalendarDate{2026, 23, 12}));
  EXPECT_EQ(w.Calendar().GetProp(calprop::kDay), 23);
  EXPECT_EQ(gadget.text(), QStringLiteral("December 23,2026"));
  EXPECT_EQ(w.Photos().PhotoPath(), "b.gif");

  // The turn of the year changes day, month and year at once, so a calendar that kept its old year
  // would fail here.
  clock.Set({2027, 1, 1, 0, 0, 5});
  w.OnTimer(w.ClockTimerId());
  EXPECT_EQ(w.Calendar().GetProp(calprop::kYear), 2027);
  EXPECT_EQ(gadget.text(), QStringLiteral("January 1,2027"));
}

TEST_F(CalendarWindowTest, CalendarEventsChangeTheSelectedDayPartByPart) {
  CalendarWindow& w = Window();
  // A step of one month from December carries into the next year and keeps the day: December 22,
  // 2026 becomes January 22, 2027. The window learns of it without an event sent by hand, unlike
  // after SetProp below.
  w.Calendar().StepMonth(1);
  EXPECT_EQ(w.SelectedDate(), (CalendarDate{2027, 22, 1}));
  // The gadget shows today, not the selected day.
  EXPECT_EQ(gadget.text(), QStringLiteral("December 22,2026"));
  w.Calendar().SetProp(calprop::kDay, 5);
  w.OnControlEvent(TVbxMh3dCalendar::kChildId, monthcal::kDayChanged);
  EXPECT_EQ(w.SelectedDate(), (CalendarDate{2027, 5, 1}));
  EXPECT_EQ(w.Today(), (CalendarDate{2026, 22, 12}));
}

// Fills the next schedule input dialog and presses OK.
void EnterScheduleItem(const char* time, const char* title, bool alarm) {
  // Queued before the command, the lambda runs once the dialog is active. It keeps the two text
  // pointers, not copies, so the texts must still exist then.
  QTimer::singleShot(0, [=] {
    auto* dialog = dynamic_cast<ScheduleInputDlg*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    dialog->SetControlText(schedule_input::kTime, time);
    dialog->SetControlText(schedule_input::kTitle, title);
    dialog->SetChecked(schedule_input::kAlarm, alarm);
    dialog->Command(1);
  });
}

TEST_F(CalendarWindowTest, TheScheduleListFollowsTheSelectedDayAndAlarmsOnlyToday) {
  CalendarWindow& w = Window();
  EXPECT_EQ(w.ScheduleList().Date(), (CalendarDate{2026, 22, 12}));
  EnterScheduleItem("2:30pm", "Dentist", true);
  w.OnCommand(cmd::kAddSchedule);
  EXPECT_EQ(w.ScheduleList().GetEntryCount(), 1);
  EXPECT_EQ(w.Schedule().PendingAlarms().Alarms().size(), 1u);

  // Another day: stored and listed, but no pending alarm.
  w.Calendar().SetProp(calprop::kDay, 24);
  w.OnControlEvent(TVbxMh3dCalendar::kChildId, monthcal::kDayChanged);
  EXPECT_EQ(w.ScheduleList().Date(), (CalendarDate{2026, 24, 12}));
  EXPECT_EQ(w.ScheduleList().GetEntryCount(), 0);
  EnterScheduleItem("9:00am", "Party", true);
  w.OnCommand(cmd::kAddSchedule);
  EXPECT_EQ(w.ScheduleList().GetEntryCount(), 1);
  // Still the one alarm of today: the entry for the 24th is stored, but it does not join the
  // pending ones, although its alarm box is ticked.
  EXPECT_EQ(w.Schedule().PendingAlarms().Alarms().size(), 1u);
  EXPECT_EQ(gadget.text(), QStringLiteral("December 22,2026"));

  // The alarm rings at its minute, once.
  clock.Set({2026, 12, 22, 14, 30, 10});
  w.OnTimer(w.ClockTimerId());
  // The alarm leaves the pending list during the tick, before its notice opens, so a further tick
  // in the same minute finds nothing to ring.
  EXPECT_TRUE(w.Schedule().PendingAlarms().Alarms().empty());
  // The answer can be queued after the tick because the notice waits for the event loop. Queued
  // after processEvents, it would come too late and the modal notice would block the test.
  AnswerNextDialog(1);  // the notice, which opens once the tick is over
  QApplication::processEvents();
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

  // At midnight the list shows the new day.
  clock.Set({2026, 12, 23, 0, 0, 5});
  w.OnTimer(w.ClockTimerId());
  EXPECT_EQ(w.ScheduleList().Date(), (CalendarDate{2026, 23, 12}));
}

// The window's own clock timer, at a short interval: a notice left open holds back no tick, so
// the next minute's alarm opens a second notice over the first.
TEST_F(CalendarWindowTest, ClockTicksGoOnWhileAnAlarmNoticeIsOpen) {
  clock.Set({2026, 12, 22, 5, 0, 0});
  {
    // The entries are written through a store of their own, closed before the window opens the
    // same schedule.
    ScheduleTable store;
    ASSERT_EQ(store.OpenStore(), 0);
    ASSERT_EQ(store.InsertEntry({"December 22, 2026", "05:00AM", "Early call", "", 1}), 0);
    ASSERT_EQ(store.InsertEntry({"December 22, 2026", "05:01AM", "Second call", "", 1}), 0);
    store.CloseStore();
  }
  // Built here and not through Window(), since this test needs the 20 ms clock interval.
  window = std::make_unique<CalendarWindow>(nullptr, &gadget);
  window->SetUp(20);
  window->show();

  std::vector<QPointer<TAlarmDialog>> notices;  // in the order they opened
  std::vector<std::string> texts;
  std::size_t mostOpenAtOnce = 0;
  QElapsedTimer elapsed;
  elapsed.start();
  // Counts only notices that still exist and are visible; pointers to ended ones have turned null.
  auto openNotices = [&] {
    return std::count_if(notices.begin(), notices.end(),
                         [](const QPointer<TAlarmDialog>& n) { return n && n->isVisible(); });
  };
  // Runs inside whichever modal loop is running; it is the test's only driver.
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    for (QWidget* top : QApplication::topLevelWidgets()) {
      auto* notice = dynamic_cast<TAlarmDialog*>(top);
      if (!notice || !notice->isVisible() ||
          std::find(notices.begin(), notices.end(), notice) != notices.end()) {
        continue;
      }
      notices.emplace_back(notice);
      texts.push_back(notice->ControlText(alarm_dialog::kText));
      // The first notice stays open while the next minute comes.
      if (notices.size() == 1) clock.Set({2026, 12, 22, 5, 1, 0});
    }
    // Measured before any notice is ended below, since afterwards the two would no longer be open
    // together.
    mostOpenAtOnce = std::max(mostOpenAtOnce, std::size_t(openNotices()));
    // After 3 seconds whatever is open is ended even without a second notice, so that the test
    // fails on its expectations instead of hanging in a modal loop.
    if (notices.size() == 2 || elapsed.elapsed() > 3000) {
      // Newest first, because the loop of a later notice runs inside that of the earlier one and
      // has to return before it.
      for (auto it = notices.rbegin(); it != notices.rend(); ++it) {
        if (*it && (*it)->isVisible()) (*it)->Command(alarm_dialog::kOkButton);
      }
    }
  });
  watch.start(5);
  // Waits until both notices have come and gone, or 5 seconds at most.
  while ((notices.size() < 2 || openNotices() > 0) && elapsed.elapsed() < 5000) {
    QApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"05:00AM : Early call", "05:01AM : Second call"}));
  EXPECT_EQ(mostOpenAtOnce, 2u) << "the second notice opens over the first";
}

TEST_F(CalendarWindowTest, DirCommandCancelledStillRebuildsTheList) {
  CalendarWindow& w = Window();
  // Added after the window has listed its three photos, so a count of 4 proves that the list was
  // read again even though the dialog was cancelled.
  CopyPhoto("bmp/bmpsuite/g/pal8.bmp", "d.bmp");
  AnswerNextDialog(2);
  w.OnCommand(cmd::kDir);
  EXPECT_EQ(w.Photos().PhotoCount(), 4);
  EXPECT_EQ(w.PhotoDirectory(), dir.Text());
  // The directory was empty before and photo paths were bare names; after the command both carry
  // the full folder.
  EXPECT_EQ(w.Photos().PhotoPath(), dir.Text() + "a.bmp");
  // The dialog may move the current folder while it is open, but the command has to put it back,
  // as relative paths such as solven.ini depend on it.
  EXPECT_EQ(fs::current_path(), dir.Path());
}

TEST_F(CalendarWindowTest, DirCommandOkListsTheChosenDirectoryAndKeepsThePhotoWhenItHasNone) {
  fs::create_directories("more/empty");
  CopyPhoto("gif/giflib/pic/treescap.gif", "more/x.gif");
  CalendarWindow& w = Window();
  QTimer::singleShot(0, [] {
    auto* dialog = dynamic_cast<DirDlg*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    // The folder is found by its text, so the test does not depend on what else the list holds.
    for (int i = 0; i < dialog->DirBox()->count(); ++i) {
      if (dialog->DirBox()->item(i)->text() == QStringLiteral("[more]")) dialog->DirBox()->setCurrentRow(i);
    }
    dialog->ChangeDirectory();
    dialog->Command(1);
  });
  w.OnCommand(cmd::kDir);
  EXPECT_EQ(w.PhotoDirectory(), dir.Text() + "more/");
  EXPECT_EQ(w.Photos().PhotoPath(), dir.Text() + "more/x.gif");
  EXPECT_NE(w.Photos().CurrentPhoto(), nullptr);
  EXPECT_EQ(fs::current_path(), dir.Path());

  // The Dir command starts in the photo directory; an empty one keeps the photo on show.
  QTimer::singleShot(0, [] {
    auto* dialog = dynamic_cast<DirDlg*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    // Checked while the dialog is open: the current folder is the photo directory for that time
    // only.
    EXPECT_EQ(fs::current_path().filename(), "more");
    dialog->DirBox()->setCurrentRow(1);
    dialog->ChangeDirectory();
    dialog->Command(1);
  });
  w.OnCommand(cmd::kDir);
  EXPECT_EQ(w.PhotoDirectory(), dir.Text() + "more/empty/");
  // The directory changes to the empty folder, but the photo on show is still the one from its
  // parent, with its path and picture intact.
  EXPECT_EQ(w.Photos().PhotoPath(), dir.Text() + "more/x.gif");
  EXPECT_NE(w.Photos().CurrentPhoto(), nullptr);
}

TEST_F(CalendarWindowTest, OkAfterTheShownFolderWasRemovedKeepsThePhotoFolder) {
  fs::create_directory("gone");
  CalendarWindow& w = Window();
  QTimer::singleShot(0, [] {
    auto* dialog = dynamic_cast<DirDlg*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    // The dialog's folder is removed while it is current, so OK has no folder to take. The window
    // must then keep its old directory, photos and current folder.
    fs::current_path("gone");
    fs::remove(fs::current_path());
    dialog->Command(1);
  });
  w.OnCommand(cmd::kDir);
  EXPECT_EQ(w.PhotoDirectory(), "");
  EXPECT_EQ(w.Photos().PhotoPath(), "a.bmp");
  EXPECT_EQ(w.Photos().PhotoCount(), 3);
  EXPECT_EQ(fs::current_path(), dir.Path());
  ASSERT_TRUE(w.CanClose());
  const std::string unchanged = "[PHOTO]\r\ndir=\r\nstyle=2\r\nformat=1\r\n";
  // Only the start of the file is compared, so sections after [PHOTO] may differ.
  EXPECT_EQ(ReadFile("solven.ini").substr(0, unchanged.size()), unchanged);
}

TEST_F(CalendarWindowTest, AStoredFolderTooLongToUseStaysInTheFileUntilAnotherIsChosen) {
  // The path is 1 + 100 + 1 = 102 characters long. The window works as if no folder were set, yet
  // it has to remember the stored text.
  const std::string stored = "[PHOTO]\r\ndir=/" + std::string(100, 'd') + "/\r\n";
  WriteFile("solven.ini", stored + "style=4\r\nformat=1\r\n");
  CalendarWindow& w = Window();
  EXPECT_EQ(w.PhotoDirectory(), "");
  // Changing another setting gives the file new content, format=2, so the long path must survive a
  // real rewrite and not just an untouched file.
  w.OnCommand(cmd::kFormatOriginal);
  ASSERT_TRUE(w.CanClose());
  const std::string kept = stored + "style=4\r\nformat=2\r\n";
  EXPECT_EQ(ReadFile("solven.ini").substr(0, kept.size()), kept);

  // OK without moving anywhere takes the folder in which the dialog opened, here the temporary
  // one, and that replaces the long path.
  AnswerNextDialog(1);
  w.OnCommand(cmd::kDir);
  ASSERT_TRUE(w.CanClose());
  const std::string chosen = "[PHOTO]\r\ndir=" + dir.Text() + "\r\nstyle=4\r\nformat=2\r\n";
  EXPECT_EQ(ReadFile("solven.ini").substr(0, chosen.size()), chosen);
}

TEST_F(CalendarWindowTest, TheWindowShowsFrameAndPhotoWhereTheStyleSaysInEachStyle) {
  CalendarWindow& w = Window();
  struct Case {
    int command;
    // Written left, top, right, bottom. The right and bottom edges lie just outside the photo, so
    // the frame's lines can sit at x = 315 and y = 395.
    Rect photo;
    bool frame;
  } cases[] = {
      {cmd::kStyleClockCalendar, {5, 5, 315, 395}, true},
      {cmd::kStyleCalendarCorner, {0, 0, 640, 400}, false},
      {cmd::kStyleCalendarSchedule, {5, 5, 315, 395}, true},
      {cmd::kStylePhotoOnly, {0, 0, 640, 400}, false},
  };
  for (const auto& c : cases) {
    w.OnCommand(c.command);
    // The layout is only posted by the command, so events must run before the window is grabbed.
    QApplication::processEvents();
    // A fixed pixel format keeps the colours comparable whatever format the platform grabs in.
    const QImage shot = w.grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shot.size(), QSize(640, 400));
    SCOPED_TRACE(c.command);
    if (c.frame) {
      EXPECT_EQ(QColor(shot.pixel(315, 200)), QColor(128, 128, 128));  // grey right line
      EXPECT_EQ(QColor(shot.pixel(160, 395)), QColor(128, 128, 128));  // grey bottom line
      EXPECT_EQ(QColor(shot.pixel(2, 2)), QColor(192, 192, 192));      // background
      EXPECT_EQ(QColor(shot.pixel(320, 390)), QColor(192, 192, 192));
    }
    // The photo (rgb24.bmp has no light grey) covers its rectangle's corners.
    EXPECT_NE(QColor(shot.pixel(c.photo.left + 1, c.photo.top + 1)), QColor(192, 192, 192));
    EXPECT_NE(QColor(shot.pixel(c.photo.right - 2, c.photo.bottom - 2)), QColor(192, 192, 192));
  }
}

}  // namespace
