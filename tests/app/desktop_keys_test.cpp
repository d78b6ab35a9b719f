// The main window's keys, with and without a dialog open, and full screen on, off and kept.
#include "app/calendar_app.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QMenuBar>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>

#include <filesystem>
#include <functional>

#include "app/calendar_window.h"
#include "platform/controls/month_calendar_control.h"
#include "platform/dialogs/message_box.h"
#include "platform/system/help.h"
#include "platform/system/system_clock.h"
#include "resources/commands.h"
#include "tests/support/modal_driver.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Runs a whole CalendarApp in a scratch directory with three copies of one bitmap and the clock
// held at 22 December 2026, and checks what its keys do. A key goes through Press to the widget
// with the focus, and the tests read the outcome from the window's photo index and selected date
// or from the frame's actions and bars. Settings pass through solven.ini in the current directory:
// an app reads it while it starts and writes it when its frame closes, so a test writes the file
// before InitMainWindow and reads it after close.
const fs::path kData = SOLVENNA_TESTDATA;

class DesktopKeysTest : public ::testing::Test {
 protected:
  // The bitmaps must be in place before InitMainWindow, since the photo indexes 0 to 2 that the
  // tests expect come from these three files. The two waits at the end let a test start with an
  // active window, without which no widget has the focus, and with no photo still pending.
  DesktopKeysTest() : clock({2026, 12, 22, 10, 0, 0}) {
    for (const char* name : {"a.bmp", "b.bmp", "c.bmp"}) {
      fs::copy_file(kData / "bmp/bmpsuite/g/rgb24.bmp", name);
    }
    app.InitMainWindow();
    app.Show();
    Frame().activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&Frame()));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !Window().Photos().PhotoPending(); }));
  }

  FrameWindow& Frame() { return app.Frame(); }
  CalendarWindow& Window() { return app.Window(); }
  // The key goes where the user's key would: to the widget with the focus.
  void Press(QKeySequence key) {
    // The focus is looked up again for each key, so a press that moves it decides where the next
    // one goes. With no focus widget the frame gets the key.
    QWidget* focus = QApplication::focusWidget();
    QTest::keySequence(focus ? focus : &Frame(), key);
  }

  // The order of these members matters: the directory, clock and message recorder are constructed
  // before the app and destroyed after it, so the app lives wholly inside them.
  ScopedTempCurrentDir dir;
  ScopedTestClock clock;
  MessageBoxRecorder messages;
  CalendarApp app;
};

// What each key does, seen from the window; acting returns the change it made.
struct KeyCase {
  const char* name;
  QKeySequence key;
  // Called before and after a press; two equal strings mean that the key changed nothing.
  std::function<std::string(CalendarWindow&)> state;
};

std::vector<KeyCase> StepAndCalendarKeys() {
  auto index = [](CalendarWindow& w) { return std::to_string(w.Photos().PhotoIndex()); };
  auto selected = [](CalendarWindow& w) { return std::to_string(w.SelectedDate().day); };
  return {
      {"Right", QKeySequence(Qt::Key_Right), index},
      {"PageDown", QKeySequence(Qt::Key_PageDown), index},
      {"Left", QKeySequence(Qt::Key_Left), index},
      {"PageUp", QKeySequence(Qt::Key_PageUp), index},
      {"Home", QKeySequence(Qt::Key_Home), selected},
  };
}

TEST_F(DesktopKeysTest, KeysAreShownBesideTheirMenuItems) {
  EXPECT_EQ(Frame().ActionFor(cmd::kPrintCalendar)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
  EXPECT_EQ(Frame().ActionFor(cmd::kHelpContents)->shortcut(), QKeySequence(Qt::Key_F1));
  EXPECT_EQ(Frame().ActionFor(cmd::kFullScreen)->shortcut(), QKeySequence(Qt::Key_F11));
  QStringList style;
  for (QAction* item : Frame().menuBar()->actions()[2]->menu()->actions()) {
    style << (item->isSeparator() ? QStringLiteral("-") : item->text());
  }
  // Taking everything from the fifth entry on, rather than two entries, also fails the test if
  // something is added after the full screen item.
  EXPECT_EQ(style.mid(4), (QStringList{"-", "&Full screen"}));
  QStringList slides;
  for (QAction* item : Frame().menuBar()->actions()[6]->menu()->actions()) {
    slides << (item->isSeparator() ? QStringLiteral("-") : item->text());
  }
  EXPECT_EQ(slides.mid(6), (QStringList{"-", "&Shuffle", "Include &subfolders"}));
}

TEST_F(DesktopKeysTest, StepKeysMoveThroughThePhotosAndHomeBringsTheCalendarBackToToday) {
  Press(QKeySequence(Qt::Key_Right));
  EXPECT_EQ(Window().Photos().PhotoIndex(), 1);
  Press(QKeySequence(Qt::Key_PageDown));
  EXPECT_EQ(Window().Photos().PhotoIndex(), 2);
  Press(QKeySequence(Qt::Key_Left));
  EXPECT_EQ(Window().Photos().PhotoIndex(), 1);
  Press(QKeySequence(Qt::Key_PageUp));
  // From index 1 the first PageUp reaches 0, and this second one wraps round to the last of the
  // three photos, 2.
  Press(QKeySequence(Qt::Key_PageUp));
  EXPECT_EQ(Window().Photos().PhotoIndex(), 2);

  // One month on from December 2026 is January 2027, so Home has to bring back the year as well as
  // the month.
  Window().Calendar().StepMonth(1);
  ASSERT_EQ(Window().SelectedDate().month, 1);
  Press(QKeySequence(Qt::Key_Home));
  EXPECT_EQ(Window().SelectedDate().month, 12);
  EXPECT_EQ(Window().SelectedDate().year, 2026);
  EXPECT_EQ(Window().Calendar().Date(), QDate(2026, 12, 22));
}

TEST_F(DesktopKeysTest, WithTheFocusInTheCalendarItsArrowsMoveTheDay) {
  Window().Calendar().setFocus();
  Press(QKeySequence(Qt::Key_Right));
  EXPECT_EQ(Window().Photos().PhotoIndex(), 0);
  EXPECT_EQ(Window().SelectedDate().day, 23);
}

// The point of the calendar's cell for a day of the month it shows.
QPoint CellOf(const MonthCalendarControl& calendar, int day) {
  // Tries every second pixel, row by row, and takes the first one DayAt gives the wanted day for.
  // That pixel lies at the cell's top edge, so the answer is moved two pixels inwards. Places with
  // no day give an invalid date and are passed over; a day that is never found gives (-1, -1),
  // which callers must test for.
  for (int y = 0; y < calendar.height(); y += 2) {
    for (int x = 0; x < calendar.width(); x += 2) {
      const QDate at = calendar.DayAt({x, y});
      if (at.isValid() && at.day() == day) return {x + 2, y + 2};
    }
  }
  return {-1, -1};
}

TEST_F(DesktopKeysTest, AClickOnADayLeavesThePhotoKeysWithThePhotos) {
  TVbxMh3dCalendar& calendar = Window().Calendar();
  const QPoint cell = CellOf(calendar, 25);
  ASSERT_NE(cell, QPoint(-1, -1));
  QTest::mouseClick(&calendar, Qt::LeftButton, Qt::NoModifier, cell);
  ASSERT_EQ(Window().SelectedDate().day, 25);
  // The click selects the day without taking the focus, which is why the keys below step from
  // photo 0 to 2 and back to 1 while the day stays at 25.
  EXPECT_FALSE(calendar.hasFocus());

  for (const auto key : {Qt::Key_Right, Qt::Key_PageDown}) Press(QKeySequence(key));
  EXPECT_EQ(Window().Photos().PhotoIndex(), 2);
  Press(QKeySequence(Qt::Key_Left));
  EXPECT_EQ(Window().Photos().PhotoIndex(), 1);
  EXPECT_EQ(Window().SelectedDate().day, 25);
  EXPECT_EQ(calendar.Date(), QDate(2026, 12, 25));
}

TEST_F(DesktopKeysTest, TabGivesTheCalendarTheKeysFramedAndEscapeOrAClickOnThePhotoGivesThemBack) {
  TVbxMh3dCalendar& calendar = Window().Calendar();
  // Taken before the calendar has the focus, as the colour to compare with when the frame is drawn
  // and when it is gone again.
  const QColor corner = calendar.grab().toImage().pixelColor(1, 1);
  auto tabIntoCalendar = [&] {
    // The number of Tab presses depends on how many controls come first, so it stops once the
    // calendar has the focus; the limit of eight keeps a calendar that can't be reached from
    // looping for ever.
    for (int i = 0; i < 8 && !calendar.hasFocus(); ++i) Press(QKeySequence(Qt::Key_Tab));
    // A failed ASSERT returns from the lambda only, and the test itself goes on.
    ASSERT_TRUE(calendar.hasFocus());
  };
  tabIntoCalendar();
  // The frame shows which control has the keys.
  const QColor framed = calendar.grab().toImage().pixelColor(1, 1);
  EXPECT_NE(framed, corner);
  EXPECT_NE(framed, QColor(0, 0, 255));
  Press(QKeySequence(Qt::Key_Right));
  EXPECT_EQ(Window().SelectedDate().day, 23);
  EXPECT_EQ(Window().Photos().PhotoIndex(), 0);

  Press(QKeySequence(Qt::Key_Escape));
  EXPECT_FALSE(calendar.hasFocus());
  EXPECT_EQ(calendar.grab().toImage().pixelColor(1, 1), corner);
  // The same key that moved the day from 22 to 23 now moves the photo from 0 to 1 and leaves the
  // day alone.
  Press(QKeySequence(Qt::Key_Right));
  EXPECT_EQ(Window().Photos().PhotoIndex(), 1);
  EXPECT_EQ(Window().SelectedDate().day, 23);

  tabIntoCalendar();
  QTest::mouseClick(&Window(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
  EXPECT_FALSE(calendar.hasFocus());
  Press(QKeySequence(Qt::Key_Right));
  EXPECT_EQ(Window().Photos().PhotoIndex(), 2);
}

TEST_F(DesktopKeysTest, PrintAndHelpKeysOpenTheirWindows) {
  ModalDriver driver;
  bool printStyleAsked = false;
  // The step is registered before the key is pressed, so that it is ready when the dialog opens.
  // It notes whether the dialog's parent is the calendar window, then rejects it.
  driver.Then([&](QWidget* modal) {
    printStyleAsked = modal->parentWidget() == &Window();
    static_cast<QDialog*>(modal)->reject();
  });
  Press(QKeySequence(Qt::CTRL | Qt::Key_P));
  EXPECT_TRUE(driver.Done());
  EXPECT_TRUE(printStyleAsked);
  // The dialog took the activation, and F1 is sent to the focus widget, so the frame has to be
  // active again first.
  Frame().activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&Frame()));

  Press(QKeySequence(Qt::Key_F1));
  ASSERT_NE(HelpWindow(), nullptr);
  EXPECT_TRUE(HelpWindow()->isVisible());
  // NoKeyActsWhileADialogIsOpen takes any non-null HelpWindow() as a sign that F1 worked, so a
  // help window left over from here would count against it in the same run.
  HelpWindow()->close();
}

TEST_F(DesktopKeysTest, NoKeyActsWhileADialogIsOpen) {
  Window().Calendar().StepMonth(1);
  ModalDriver driver;
  std::vector<std::string> changed;
  bool helpOpened = false;
  driver.Then([&](QWidget* modal) {
    for (const KeyCase& c : StepAndCalendarKeys()) {
      const std::string before = c.state(Window());
      Press(c.key);
      // Names are collected instead of asserted here, so one failure lists all the keys that got
      // through the dialog.
      if (c.state(Window()) != before) changed.push_back(c.name);
    }
    Press(QKeySequence(Qt::Key_F11));
    if (Window().Desktop().fullScreen) changed.push_back("F11");
    Press(QKeySequence(Qt::CTRL | Qt::Key_P));
    // A print dialog would become the active modal widget in place of the one under test, which is
    // how Ctrl+P is caught.
    if (QApplication::activeModalWidget() != modal) changed.push_back("Ctrl+P");
    Press(QKeySequence(Qt::Key_F1));
    helpOpened = HelpWindow() != nullptr;
    static_cast<QDialog*>(modal)->reject();
  });
  Frame().ActionFor(cmd::kAbout)->trigger();
  EXPECT_TRUE(driver.Done());
  EXPECT_EQ(changed, std::vector<std::string>{});
  EXPECT_FALSE(helpOpened);
}

TEST_F(DesktopKeysTest, FullScreenHidesTheBarsAndEscapeOrF11LeavesIt) {
  const QRect screen = Frame().screen()->geometry();
  for (const QKeySequence& leave : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::Key_F11)}) {
    Press(QKeySequence(Qt::Key_F11));
    // Lets the pending resize and show events run before sizes and visibility are read.
    QApplication::processEvents();
    EXPECT_TRUE(Window().Desktop().fullScreen);
    EXPECT_TRUE(Frame().isFullScreen());
    EXPECT_FALSE(Frame().menuBar()->isVisible());
    EXPECT_FALSE(Frame().ControlBar()->isVisible());
    EXPECT_FALSE(Frame().statusBar()->isVisible());
    EXPECT_EQ(Window().size(), screen.size());
    EXPECT_TRUE(Frame().ActionFor(cmd::kFullScreen)->isChecked());
    EXPECT_TRUE(Frame().Pointer().Enabled());
    // The photo keys go on working without the menu bar.
    Press(QKeySequence(Qt::Key_Right));
    EXPECT_EQ(Window().Photos().PhotoIndex(), 1);
    // Back to photo 0, so that the second round, which leaves by F11, also finds index 1 after
    // Right.
    Press(QKeySequence(Qt::Key_Left));

    Press(leave);
    QApplication::processEvents();
    EXPECT_FALSE(Window().Desktop().fullScreen) << leave.toString().toStdString();
    EXPECT_FALSE(Frame().isFullScreen());
    EXPECT_TRUE(Frame().menuBar()->isVisible());
    EXPECT_TRUE(Frame().ControlBar()->isVisible());
    EXPECT_TRUE(Frame().statusBar()->isVisible());
    EXPECT_FALSE(Frame().ActionFor(cmd::kLeaveFullScreen)->isEnabled());
    EXPECT_FALSE(Frame().Pointer().Enabled());
  }
}

TEST_F(DesktopKeysTest, FullScreenIsRememberedAtExit) {
  Press(QKeySequence(Qt::Key_F11));
  ASSERT_TRUE(Frame().close());
  // The line end is part of the search, so a longer value that merely starts with 1 would not
  // match.
  EXPECT_NE(ReadFile("solven.ini").find("fullscreen=1\r\n"), std::string::npos);

  CalendarApp second;
  second.InitMainWindow();
  second.Show();
  EXPECT_TRUE(second.Frame().isFullScreen());
  EXPECT_FALSE(second.Frame().menuBar()->isVisible());
  // Triggering the action needs no active window or focus, unlike a key press.
  second.Frame().ActionFor(cmd::kFullScreen)->trigger();
  ASSERT_TRUE(second.Frame().close());
  EXPECT_NE(ReadFile("solven.ini").find("fullscreen=0\r\n"), std::string::npos);
}

TEST(DesktopSettings, WeekStartComesFromTheCalendarSectionAndReachesTheMonthCalendar) {
  ScopedTempCurrentDir dir;
  ScopedTestClock clock({2026, 12, 22, 10, 0, 0});
  WriteFile("solven.ini", "[PHOTO]\nstyle=4\n[CALENDAR]\nweekstart=1\n");
  CalendarApp app;
  app.InitMainWindow();
  EXPECT_EQ(app.Window().Desktop().weekStart, 1);
  TVbxMh3dCalendar& calendar = app.Window().Calendar();
  // Seven columns in 280 pixels are 40 wide, and the rows are taken as 20 high, so the point
  // tested, (60, 50), is the middle of the second column in the third row. With weeks starting on
  // Sunday, Tuesday would be in the third column instead.
  calendar.resize(280, 160);
  // December 1, 2026 is a Tuesday: the second column from Monday.
  EXPECT_EQ(calendar.DayAt(QPoint(1 * 40 + 20, 2 * 20 + 10)), QDate(2026, 12, 1));
  ASSERT_TRUE(app.Frame().close());
  // The file was written above with plain line feeds; saving it gives CR LF.
  EXPECT_NE(ReadFile("solven.ini").find("[CALENDAR]\r\nweekstart=1\r\n"), std::string::npos);
}

TEST(DesktopSettings, MissingOrOddValuesKeepTheDefaults) {
  ScopedTempCurrentDir dir;
  // The second case shows that "Shuffle" is accepted with a capital and that 2 counts as true for
  // subfolders. In the third, "x", "random" and a week start of 3 all fall back to the defaults,
  // as does -1 in the last.
  struct Case {
    const char* file;
    DesktopSettings expected;
  } cases[] = {
      {"", {}},
      {"[PHOTO]\nfullscreen=1\norder=Shuffle\nsubfolders=2\n[CALENDAR]\nweekstart=1\n",
       {true, true, true, 1}},
      {"[PHOTO]\nfullscreen=x\norder=random\nsubfolders=0\n[CALENDAR]\nweekstart=3\n", {}},
      {"[CALENDAR]\nweekstart=-1\n", {}},
  };
  for (const Case& c : cases) {
    WriteFile("solven.ini", c.file);
    // A new Settings for each file, so that no value read from one case can pass for a default in
    // the next.
    Settings settings;
    ReadSettings("solven.ini", settings);
    const DesktopSettings& read = settings.desktop;
    EXPECT_EQ(read.fullScreen, c.expected.fullScreen) << c.file;
    EXPECT_EQ(read.shuffle, c.expected.shuffle) << c.file;
    EXPECT_EQ(read.subfolders, c.expected.subfolders) << c.file;
    EXPECT_EQ(read.weekStart, c.expected.weekStart) << c.file;
  }
}

}  // namespace
