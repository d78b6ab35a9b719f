// The frame a user sees: caption, menu, control bar, status-bar hints, and closing.
#include "app/calendar_app.h"

#include <gtest/gtest.h>

#include <map>

#include <QApplication>
#include <QContextMenuEvent>
#include <QEnterEvent>
#include <QImage>
#include <QTimer>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <QTest>
#include <QToolButton>

#include "app/calendar_window.h"
#include "app/dir_dialog.h"
#include "resources/commands.h"
#include "tests/support/temp_dir.h"
#include "tests/support/window_system_title.h"

namespace {

// Checks the main frame from outside: its caption, menu and control bar, the hints in its status
// bar, and the settings file it reads at the start and writes on closing. Most tests share a
// fixture that builds the program in an empty temporary folder without showing the frame; those
// that need geometry or pointer events show it themselves. Menu actions and buttons are matched
// through the command number held in their data. Where a test needs other settings, it writes the
// file first and then builds another instance, since a running one has already read its own.
QString HintShownFor(FrameWindow& frame, QWidget* hovered) {
  frame.statusBar()->clearMessage();
  QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
  QApplication::sendEvent(hovered, &enter);
  return frame.statusBar()->currentMessage();
}

// A text is put up first so that a command without a hint can be told from one that does nothing:
// the result is empty only if asking for the hint cleared the old message.
QString HintOfMenuItem(FrameWindow& frame, int command) {
  frame.statusBar()->showMessage(QStringLiteral("previous"));
  frame.ActionFor(command)->showStatusText(&frame);
  return frame.statusBar()->currentMessage();
}

// The members are built in the order they are declared, so the folder must stand before the
// program: the program takes its settings from the folder it starts in. On destruction the program
// goes first.
class FrameTest : public ::testing::Test {
 protected:
  ScopedTempCurrentDir dir;
  CalendarApp app;
  void SetUp() override { app.InitMainWindow(); }
};

TEST_F(FrameTest, CaptionWithoutMaximiseBox) {
  FrameWindow& frame = app.Frame();
  EXPECT_EQ(frame.windowTitle(), QStringLiteral("Corvi Solvenna 1.4"));
  EXPECT_FALSE(frame.windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_TRUE(frame.windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(frame.windowIcon().isNull());
  EXPECT_EQ(app.Window().objectName(), QStringLiteral("CustomCalendarClass"));
}

TEST_F(FrameTest, WindowSystemGetsTheCaptionsAsTheyAre) {
  EXPECT_EQ(WindowSystemTitle(app.Frame()), "Corvi Solvenna 1.4");
  DirDlg dialog(&app.Window());
  EXPECT_EQ(WindowSystemTitle(dialog), "Photo Directory");
}

TEST_F(FrameTest, MenuHasEveryItemInOrder) {
  QStringList titles;
  for (QAction* top : app.Frame().menuBar()->actions()) titles << top->text();
  EXPECT_EQ(titles, (QStringList{"&File", "&Address", "&Style", "&Format", "&Dir", "&Schedule",
                                 "&Slide Show", "&Help", "S&ync"}));
  QStringList file;
  for (QAction* item : app.Frame().menuBar()->actions().front()->menu()->actions()) {
    // Joins the caption and the command number, so one comparison checks the order, the wording
    // and the command behind each item.
    file << (item->isSeparator() ? QStringLiteral("-") : item->text() + "=" + item->data().toString());
  }
  EXPECT_EQ(file, (QStringList{"&Print Calendar=24335", "Print Pre&view...=3001",
                               "Print &Year...=3002", "P&rinter setup...=24337", "-",
                               "E&xit=24338"}));
  for (int command : {1, 2, 3, 4, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 114,
                      115}) {
    EXPECT_NE(app.Frame().ActionFor(command), nullptr) << command;
  }
  EXPECT_EQ(app.Frame().ActionFor(cmd::kSlide60)->text(), QStringLiteral("1 Minute"));
}

TEST_F(FrameTest, ControlBarHoldsTheGadgetsInOrder) {
  QToolBar* bar = app.Frame().ControlBar();
  std::vector<int> commands;
  int separators = 0;
  int texts = 0;
  for (QAction* a : bar->actions()) {
    // Each action becomes one number: -1 for the text field, the command for a button and 0 for a
    // separator. The text field is tested first, because only then do actions without data count
    // as separators.
    if (dynamic_cast<TextGadget*>(bar->widgetForAction(a))) {
      ++texts;
      commands.push_back(-1);
    } else if (a->data().isValid()) {
      commands.push_back(a->data().toInt());
      EXPECT_EQ(bar->widgetForAction(a)->findChildren<QWidget*>().size(), 0);
    } else {
      ++separators;
      commands.push_back(0);
    }
  }
  // Fourteen entries: nine buttons, four separators and one text field.
  EXPECT_EQ(commands, (std::vector<int>{2002, 2001, 0, 102, 103, 106, 0, 104, 105, 0, -1, 0, 107,
                                        108}));
  EXPECT_EQ(bar->iconSize(), QSize(50, 40));
}

// Counts the menus that open while it exists, and closes each so that no test waits on one.
class MenuWatcher : public QObject {
 public:
  // A filter on the application object sees the events of all its widgets, so a menu is noticed
  // whoever opens it.
  MenuWatcher() { qApp->installEventFilter(this); }
  ~MenuWatcher() override { qApp->removeEventFilter(this); }
  int opened = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && qobject_cast<QMenu*>(watched)) {
      ++opened;
      // Closing waits for the next turn of the event loop, since the menu is still in the middle
      // of being shown. With the menu as context object, the call is dropped if the menu is
      // destroyed first.
      QTimer::singleShot(0, static_cast<QMenu*>(watched), &QMenu::close);
    }
    return false;
  }
};

TEST_F(FrameTest, RightClickOnTheControlBarOpensNoMenu) {
  FrameWindow& frame = app.Frame();
  frame.show();
  QToolBar* bar = frame.ControlBar();
  MenuWatcher menus;
  // Both the bar and a button are tried, because a context menu event that a widget ignores passes
  // on to its parents. A QMainWindow would answer it with a menu that can hide its toolbars.
  for (QWidget* target : {static_cast<QWidget*>(bar), frame.ButtonFor(cmd::kNextPhoto)}) {
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5), target->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(target, &click);
  }
  EXPECT_EQ(menus.opened, 0);
  EXPECT_TRUE(bar->isVisible());
}

// The title is compared with its ampersand, as the action stores it. Returns null when no
// top-level item has that title.
QMenu* PopupNamed(FrameWindow& frame, const QString& title) {
  for (QAction* top : frame.menuBar()->actions()) {
    if (top->text() == title) return top->menu();
  }
  return nullptr;
}

QImage RowOf(QMenu& menu, QAction* action) {
  // The menu is never opened here, so it must be styled and sized before its rows have a geometry
  // to grab.
  menu.ensurePolished();
  menu.adjustSize();
  return menu.grab(menu.actionGeometry(action)).toImage();
}

// Whether two rows look alike where the check mark or an icon goes and the text begins: menus
// differ in width, and a shortcut stands at the right edge.
bool SameRows(const QImage& a, const QImage& b) {
  // Only the left part is compared, at most three times the row's height: for rows 20 pixels high,
  // the first 60 pixels or less if a menu is narrower.
  const QRect shared(0, 0, std::min({a.width(), b.width(), 3 * a.height()}), a.height());
  return a.height() == b.height() && a.copy(shared) == b.copy(shared);
}

// Each item of the checkable popups must look exactly like a plain checkable item of the same
// text in the state its command reports: a check mark when checked, and no button icon.
TEST_F(FrameTest, EveryCheckedMenuItemShowsACheckMark) {
  FrameWindow& frame = app.Frame();
  frame.show();
  app.Window().OnCommand(cmd::kFormatOriginal);
  frame.UpdateCommandStates();
  for (const char* title : {"&Style", "&Format", "&Slide Show"}) {
    QMenu* popup = PopupNamed(frame, QString::fromUtf8(title));
    ASSERT_NE(popup, nullptr) << title;
    QMenu reference;
    std::vector<std::pair<QAction*, QAction*>> rows;
    int checked = 0;
    for (QAction* item : popup->actions()) {
      // The state is asked of the window and not of the menu item, so an item whose own check
      // state has fallen out of step shows up as a difference.
      const CommandState state = app.Window().QueryCommandState(item->data().toInt());
      if (item->isSeparator() || !state.checkable) continue;
      QAction* plain = reference.addAction(item->text());
      plain->setShortcut(item->shortcut());
      plain->setCheckable(true);
      plain->setChecked(state.checked);
      checked += plain->isChecked();
      rows.emplace_back(item, plain);
    }
    // The choices in each of these menus exclude one another, so exactly one is checked.
    EXPECT_EQ(checked, 1) << title;
    for (auto [item, plain] : rows) {
      SCOPED_TRACE(item->text().toStdString());
      EXPECT_TRUE(SameRows(RowOf(*popup, item), RowOf(reference, plain)));
      // The check mark is what tells a checked row from an unchecked one.
      plain->setChecked(!plain->isChecked());
      // With the reference flipped, the rows must differ. Without this, the comparison above would
      // also pass if the compared strip left out the check mark.
      EXPECT_FALSE(SameRows(RowOf(*popup, item), RowOf(reference, plain)));
    }
  }
}

std::map<int, QRect> ButtonPlaces(FrameWindow& frame) {
  // The command states are brought up to date and the pending events delivered first, so that the
  // places are read after the layout has settled.
  frame.UpdateCommandStates();
  QApplication::processEvents();
  std::map<int, QRect> places;
  for (QAction* a : frame.ControlBar()->actions()) {
    if (QWidget* button = frame.ButtonFor(a->data().toInt()); button && a->data().isValid()) {
      // A hidden button is kept with an empty rectangle, which is not valid, so callers see it as
      // missing from view instead of not finding it at all.
      places[a->data().toInt()] = button->isVisible() ? button->geometry() : QRect();
    }
  }
  return places;
}

TEST_F(FrameTest, AtSixHundredFortyPixelsEveryButtonShowsInTheSamePlaceWhateverIsPressed) {
  // The fixture's program has already read its settings, so only the instance built next takes
  // this style.
  WriteFile("solven.ini", "[PHOTO]\nstyle=1\n");  // no style button pressed
  CalendarApp styleOne;
  styleOne.InitMainWindow();
  for (FrameWindow* frame : {&app.Frame(), &styleOne.Frame()}) {
    frame->resize(640, 480);
    frame->show();
  }
  const std::map<int, QRect> first = ButtonPlaces(app.Frame());
  ASSERT_EQ(first.size(), 9u);
  for (const auto& [command, place] : first) {
    EXPECT_TRUE(place.isValid()) << command;
    EXPECT_LE(place.right(), app.Frame().ControlBar()->width()) << command;
  }
  // This is the object name Qt gives the button that unfolds items for which a toolbar has no
  // room. Not existing and being hidden both mean that everything fits.
  auto* overflow = app.Frame().ControlBar()->findChild<QToolButton*>("qt_toolbar_ext_button");
  EXPECT_TRUE(overflow == nullptr || !overflow->isVisible());

  // Other buttons are now pressed in the first frame, while the second has no style button
  // pressed. Both must match the places measured at the start.
  app.Window().OnCommand(cmd::kStyleCalendarCorner);
  app.Window().OnCommand(cmd::kFormatOriginal);
  EXPECT_EQ(ButtonPlaces(app.Frame()), first);
  EXPECT_EQ(ButtonPlaces(styleOne.Frame()), first);
}

TEST_F(FrameTest, StatusBarShowsHintsOfItemsAndButtons) {
  FrameWindow& frame = app.Frame();
  EXPECT_EQ(HintOfMenuItem(frame, cmd::kStylePhotoOnly), QStringLiteral("Photo frame only"));
  EXPECT_EQ(HintOfMenuItem(frame, cmd::kPrintCalendar), QString());
  EXPECT_EQ(HintOfMenuItem(frame, cmd::kSlide5), QString());
  EXPECT_EQ(HintShownFor(frame, frame.ButtonFor(cmd::kNextPhoto)), QStringLiteral("Next Photo"));
  EXPECT_EQ(HintShownFor(frame, frame.ButtonFor(cmd::kPreviousPhoto)),
            QStringLiteral("Previous Photo"));
}

// The pointer on a button shows its hint; leaving it, or a new photo coming (as the slide show
// brings one), shows the name of the photo on show again.
TEST(FrameHints, AButtonsHintGoesWhenThePointerLeavesOrANewPhotoComes) {
  ScopedTempCurrentDir dir;
  // Three photos, so that there is a next one for each of the two slide show ticks: from a to b,
  // then from b to c.
  for (const char* name : {"a.bmp", "b.bmp", "c.bmp"}) {
    std::filesystem::copy_file(std::filesystem::path(SOLVENNA_TESTDATA) / "bmp/bmpsuite/g/rgb24.bmp",
                               name);
  }
  CalendarApp app;
  app.InitMainWindow();
  app.Show();
  FrameWindow& frame = app.Frame();
  // Pointer events reach the button reliably only once the window is on the screen.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
  CalendarWindow& window = app.Window();
  QStatusBar& bar = *frame.statusBar();
  QWidget* next = frame.ButtonFor(cmd::kNextPhoto);
  auto nameShown = [&] {
    return bar.currentMessage().isEmpty() && frame.StatusText().startsWith(QStringLiteral("b.bmp"));
  };

  QTest::mouseMove(next, next->rect().center());
  ASSERT_TRUE(QTest::qWaitFor([&] { return bar.currentMessage() == QStringLiteral("Next Photo"); }));
  window.OnCommand(cmd::kSlide5);
  // The tick is given by hand. The pointer is still on the button, so it is the new photo that
  // must take the hint away.
  window.OnTimer(window.SlideTimerId());
  EXPECT_TRUE(nameShown()) << bar.currentMessage().toStdString();

  QTest::mouseMove(&window, QPoint(100, 100));
  // The hint was cleared while the pointer stayed on the button, so the pointer has to leave and
  // enter again to bring it back.
  QTest::mouseMove(next, next->rect().center() + QPoint(1, 0));
  ASSERT_TRUE(QTest::qWaitFor([&] { return bar.currentMessage() == QStringLiteral("Next Photo"); }));
  QTest::mouseMove(&window, QPoint(120, 100));
  EXPECT_TRUE(QTest::qWaitFor(nameShown)) << bar.currentMessage().toStdString();
  window.OnTimer(window.SlideTimerId());
  EXPECT_TRUE(bar.currentMessage().isEmpty());
  EXPECT_TRUE(frame.StatusText().startsWith(QStringLiteral("c.bmp")));
}

TEST_F(FrameTest, ClosingTheFrameWritesTheSettingsAsExitDoes) {
  ASSERT_TRUE(app.Frame().close());
  const std::string closed = ReadFile(dir.Path() / "solven.ini");
  // The photo options follow the keys of the photo section.
  EXPECT_EQ(closed,
            "[PHOTO]\r\ndir=\r\nstyle=2\r\nformat=1\r\nfullscreen=0\r\norder=sorted\r\n"
            "subfolders=0\r\norientation=1\r\ncolour=palette\r\nscaling=fast\r\n"
            "proportions=stretch\r\n[CALENDAR]\r\nweekstart=0\r\n");

  // Without removing the file, the last comparison could pass on what the first instance wrote,
  // even if the exit command wrote nothing.
  std::filesystem::remove(dir.Path() / "solven.ini");
  CalendarApp second;
  second.InitMainWindow();
  second.Frame().show();
  second.Frame().ActionFor(cmd::kExit)->trigger();
  QApplication::processEvents();
  EXPECT_FALSE(second.Frame().isVisible());
  EXPECT_EQ(ReadFile(dir.Path() / "solven.ini"), closed);
}

TEST_F(FrameTest, SettingsComeFromTheStartDirectory) {
  EXPECT_EQ(app.Window().SettingsPath(), dir.Text() + "solven.ini");
  // Written after the fixture's program was set up, so only the second instance reads it. Both
  // values differ from the defaults, 2 and 1, seen in the test above.
  WriteFile("solven.ini", "[PHOTO]\nstyle=4\nformat=2\n");
  CalendarApp second;
  second.InitMainWindow();
  EXPECT_EQ(second.Window().Style(), LayoutStyle::CalendarAndSchedule);
  EXPECT_EQ(second.Window().Format(), PhotoFormat::Original);
}

}  // namespace
