// Dialogs built from a template: dialog-unit geometry, controls by id, tab order, and the
// commands of clicks, Enter, Escape and closing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

#include <vector>

#include "platform/dialogs/dialog_builder.h"
#include "platform/dialogs/dialog_controls.h"
#include "platform/dialogs/dialog_edit.h"
#include "platform/dialogs/dialog_placement.h"

namespace {

// Builds dialogs from a sample template and checks geometry, control classes, focus order and the
// commands that user actions produce. RecordingDialog logs a command id and then hands it to the
// base class, so a test can compare the whole sequence of commands as well as the final result.
// Events are sent straight to the widgets, except in the modal test, which queues its click to run
// inside the loop. The last tests cover moving a window onto the screen and the order of list box
// strings.
constexpr std::uint32_t kChild = ws::kChild | ws::kVisible;

// Edit 103 comes before check box 102, so a tab order sorted by id would differ from the
// template's. Control 106 lacks both the visible and the tab-stop style, and the labels and the
// line share the id kNone. withDefaultButton changes only the style of OK.
DialogTemplate SampleTemplate(bool withDefaultButton) {
  using namespace dlg_class;
  return {42, kGrayDialog, "Sample", {10, 20, 200, 100}, "MS Sans Serif", 8,
          ws::kPopup | ws::kCaption | ws::kSysMenu | ds::kModalFrame,
          {
              {dlg_id::kNone, kBorStatic, "Name:", {3, 4, 30, 10}, kChild},
              {101, kEdit, "", {35, 3, 80, 12}, kChild | ws::kTabStop | ws::kBorder},
              {dlg_id::kNone, kBorShade, "", {150, 0, 2, 100}, kChild | shade::kVerticalLine},
              {103, kEdit, "", {3, 20, 120, 40},
               kChild | ws::kTabStop | ws::kBorder | es::kMultiLine | es::kWantReturn},
              {102, kBorCheck, "Auto", {3, 70, 40, 10}, kChild | ws::kTabStop | bs::kAutoCheckBox},
              {104, kBorCheck, "Plain", {50, 70, 40, 10}, kChild | ws::kTabStop | bs::kCheckBox},
              {dlg_id::kOk, kBorButton, "", {160, 5, 37, 25},
               kChild | ws::kTabStop | (withDefaultButton ? bs::kDefPushButton : bs::kPushButton)},
              {dlg_id::kCancel, kBorButton, "", {160, 35, 37, 25}, kChild | ws::kTabStop},
              {dlg_id::kHelp, kBorButton, "", {160, 65, 37, 25}, kChild | ws::kTabStop},
              {105, kButton, "Go", {100, 70, 30, 12}, kChild | ws::kTabStop},
              {106, kCustomControl, "", {0, 0, 10, 10}, ws::kChild},
          }};
}

// Records the commands it receives; OK and Cancel still end it.
class RecordingDialog : public TemplateDialog {
 public:
  using TemplateDialog::TemplateDialog;
  void Command(int id) override {
    // The id is logged before the base class acts on it, so a command that ends the dialog is
    // recorded too.
    commands.push_back(id);
    TemplateDialog::Command(id);
  }
  std::vector<int> commands;
};

void PressKey(QWidget* target, int key) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(target, &press);
}

TEST(DialogUnits, MapEachValueRoundedHalfAwayFromZero) {
  struct Case {
    DialogUnitRect place;
    DialogBaseUnits base;
    Rect expected;
  };
  // Horizontal units are scaled by base.x / 4 and vertical ones by base.y / 8, with the size
  // rounded apart from the position. In the second row the top is 7 and the height 20, so the
  // bottom is 27; rounding the bottom edge itself would give 16 * 13 / 8 = 26.
  const Case cases[] = {
      {{0, 0, 4, 8}, {6, 13}, {0, 0, 6, 13}},
      {{3, 4, 100, 12}, {6, 13}, {5, 7, 155, 27}},      // 4.5 -> 5, 6.5 -> 7, 19.5 -> 20
      {{61, -63, 234, 232}, {7, 16}, {107, -126, 517, 338}},  // 106.75 -> 107
      {{-3, -4, 1, 1}, {6, 13}, {-5, -7, -3, -5}},      // -4.5 -> -5, -6.5 -> -7
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DialogUnitsToPixels(c.place, c.base), c.expected)
        << c.place.x << "," << c.place.y << " " << c.place.cx << "x" << c.place.cy;
  }
}

TEST(DialogUnits, BaseUnitsComeFromTheFont) {
  QFont font = QApplication::font();
  font.setPointSize(8);
  const DialogBaseUnits small = BaseUnitsOf(font);
  EXPECT_EQ(small.y, QFontMetrics(font).height());
  font.setPointSize(16);
  const DialogBaseUnits large = BaseUnitsOf(font);
  EXPECT_GT(small.x, 0);
  // Only growth is checked for x, while y must equal the font's height, because the average width
  // depends on the font in use.
  EXPECT_GT(large.x, small.x);
  EXPECT_GT(large.y, small.y);
}

TEST(TemplateDialogBuild, PlacesEveryControlByDialogUnitsAndSizesTheDialog) {
  const DialogTemplate sample = SampleTemplate(true);
  TemplateDialog dialog(nullptr, sample);
  const DialogBaseUnits base = dialog.BaseUnits();
  // With base units of zero every rectangle would collapse to nothing and the comparisons below
  // would prove little, so the test stops here.
  ASSERT_GT(base.x, 0);
  ASSERT_GT(base.y, 0);
  const Rect frame = DialogUnitsToPixels(sample.place, base);
  // size() leaves out the window frame, so the template's width and height describe the area
  // inside it.
  EXPECT_EQ(dialog.size(), QSize(frame.Width(), frame.Height()));
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Sample"));
  for (const DialogControl& row : sample.controls) {
    // Rows with kNone have no id of their own, so they cannot be looked up one by one.
    if (row.id == dlg_id::kNone) continue;
    QWidget* control = dialog.Control(row.id);
    ASSERT_NE(control, nullptr) << row.id;
    const Rect want = DialogUnitsToPixels(row.place, base);
    // QRect takes a width and a height where Rect holds edges, hence the conversion.
    EXPECT_EQ(control->geometry(), QRect(want.left, want.top, want.Width(), want.Height())) << row.id;
  }
  EXPECT_EQ(dialog.Control(999), nullptr);
}

TEST(TemplateDialogBuild, ADropDownListIsAsTallAsItsTextNotItsDroppedList) {
  const DialogTemplate one{7, dlg_class::kGrayDialog, "Drop", {0, 0, 100, 80}, "MS Sans Serif", 8,
                           ws::kPopup | ws::kCaption,
                           {{104, dlg_class::kComboBox, "", {6, 21, 69, 33},
                             kChild | ws::kTabStop | cbs::kDropDownList}}};
  TemplateDialog dialog(nullptr, one);
  QWidget* box = dialog.Control(104);
  ASSERT_NE(box, nullptr);
  const Rect want = DialogUnitsToPixels(one.controls[0].place, dialog.BaseUnits());
  EXPECT_EQ(box->geometry().topLeft(), QPoint(want.left, want.top));
  EXPECT_EQ(box->width(), want.Width());
  EXPECT_EQ(box->height(), box->sizeHint().height());
  // The template's 33 units leave room for the dropped list. With a base height of 13 they would
  // be 54 pixels, while the closed box takes its size hint's height.
  EXPECT_LT(box->height(), want.Height());
}

TEST(TemplateDialogBuild, MakesTheControlsTheClassesName) {
  TemplateDialog dialog(nullptr, SampleTemplate(true));
  EXPECT_NE(dynamic_cast<LineEdit*>(dialog.Control(101)), nullptr);
  EXPECT_NE(dynamic_cast<TextEdit*>(dialog.Control(103)), nullptr);
  EXPECT_NE(dialog.Edit(101), nullptr);
  // Edit gives null for a control that exists but is not an edit, here a check box.
  EXPECT_EQ(dialog.Edit(102), nullptr);
  EXPECT_NE(dialog.ControlAs<QCheckBox>(102), nullptr);

  struct Face {
    int id;
    const char* text;
  };
  for (const Face face : {Face{dlg_id::kOk, "OK"}, Face{dlg_id::kCancel, "Cancel"},
                          Face{dlg_id::kHelp, "Help"}, Face{105, "Go"}}) {
    auto* button = dialog.ControlAs<QPushButton>(face.id);
    ASSERT_NE(button, nullptr) << face.id;
    EXPECT_EQ(dialog.ControlText(face.id), face.text);
    // Only the three Borland-style buttons carry an icon; the plain button 105 must have none. The
    // template leaves the text of those three empty, so their captions do not come from it.
    EXPECT_EQ(button->icon().isNull(), face.id == 105) << face.id;
  }
  EXPECT_TRUE(dialog.ControlAs<QPushButton>(dlg_id::kOk)->isDefault());
  EXPECT_FALSE(dialog.ControlAs<QPushButton>(dlg_id::kCancel)->isDefault());

  EXPECT_EQ(dialog.palette().color(QPalette::Window), QColor(192, 192, 192));
  // A control without the visible style stays hidden when the dialog shows.
  dialog.show();
  EXPECT_FALSE(dialog.Control(106)->isVisible());
  EXPECT_TRUE(dialog.Control(101)->isVisible());
}

TEST(TemplateDialogBuild, TabOrderFollowsTheTemplateAndSkipsLabels) {
  TemplateDialog dialog(nullptr, SampleTemplate(true));
  const std::vector<int> order{101, 103, 102, 104, dlg_id::kOk, dlg_id::kCancel, dlg_id::kHelp, 105};
  // Stops one short of the end, because the last control has no successor in the list; Qt's focus
  // chain is circular and would lead back round.
  for (std::size_t i = 0; i + 1 < order.size(); ++i) {
    QWidget* next = dialog.Control(order[i])->nextInFocusChain();
    // The focus chain also holds widgets that Tab passes over, such as labels, so these are
    // skipped until one accepts focus by Tab.
    while (next->focusPolicy() == Qt::NoFocus || !(next->focusPolicy() & Qt::TabFocus)) {
      next = next->nextInFocusChain();
    }
    EXPECT_EQ(next, dialog.Control(order[i + 1])) << "after " << order[i];
  }
  for (QLabel* label : dialog.findChildren<QLabel*>()) EXPECT_EQ(label->focusPolicy(), Qt::NoFocus);
}

TEST(TemplateDialogBuild, TextsAndChecksByIdAndLabelsShowMarkupAsTyped) {
  TemplateDialog dialog(nullptr, SampleTemplate(true));
  dialog.SetControlText(101, "héllo");
  EXPECT_EQ(dialog.ControlText(101), "héllo");
  dialog.SetControlText(103, "two\nlines");
  EXPECT_EQ(dialog.ControlText(103), "two\nlines");
  // Text set by the program does not count as a change by the user.
  EXPECT_FALSE(dialog.Edit(101)->IsModified());
  dialog.SetChecked(102, true);
  EXPECT_TRUE(dialog.IsChecked(102));
  // Asking an edit for its check state gives false and does not fail.
  EXPECT_FALSE(dialog.IsChecked(101));
  // Qt's default text format guesses whether a text is rich text, which could swallow characters
  // of a label that looks like it.
  for (QLabel* label : dialog.findChildren<QLabel*>()) EXPECT_EQ(label->textFormat(), Qt::PlainText);
}

TEST(TemplateDialogBuild, PlainCheckBoxKeepsItsStateWhenClickedAutoOneToggles) {
  RecordingDialog dialog(nullptr, SampleTemplate(true));
  dialog.ControlAs<QCheckBox>(102)->click();
  dialog.ControlAs<QCheckBox>(104)->click();
  EXPECT_TRUE(dialog.IsChecked(102));
  EXPECT_FALSE(dialog.IsChecked(104));
  // Both clicks give a command, although only 102 changed state; for 104 it is left to the program
  // to call SetChecked in answer.
  EXPECT_EQ(dialog.commands, (std::vector<int>{102, 104}));
}

TEST(TemplateDialogCommands, ButtonsGiveTheirIdsOkAndCancelEndTheDialog) {
  for (int id : {dlg_id::kOk, dlg_id::kCancel}) {
    // A fresh dialog for each id, since ending one leaves its result and its recorded commands
    // behind.
    RecordingDialog dialog(nullptr, SampleTemplate(true));
    // Setup is called directly, so the buttons can be clicked without showing the dialog or
    // entering a modal loop.
    dialog.Setup();
    dialog.ControlAs<QPushButton>(dlg_id::kHelp)->click();
    EXPECT_FALSE(dialog.Ended());
    dialog.ControlAs<QPushButton>(id)->click();
    EXPECT_TRUE(dialog.Ended());
    EXPECT_EQ(dialog.Result(), id);
    // Help is recorded first and leaves the dialog open; the second id is the one that ends it.
    EXPECT_EQ(dialog.commands, (std::vector<int>{dlg_id::kHelp, id}));
  }
}

TEST(TemplateDialogCommands, EnterGivesTheFocusedButtonElseTheDefaultElseOk) {
  {
    RecordingDialog dialog(nullptr, SampleTemplate(true));
    // Shown before setFocus, because a hidden widget cannot hold the keyboard focus.
    dialog.show();
    dialog.Control(101)->setFocus();
    PressKey(dialog.Control(101), Qt::Key_Return);
    EXPECT_EQ(dialog.commands, (std::vector<int>{dlg_id::kOk}));
  }
  {
    // No button has the default style here, so this OK comes from the fallback and not from a
    // default button as in the block above.
    RecordingDialog dialog(nullptr, SampleTemplate(false));
    dialog.show();
    dialog.Control(101)->setFocus();
    PressKey(dialog.Control(101), Qt::Key_Return);
    EXPECT_EQ(dialog.commands, (std::vector<int>{dlg_id::kOk}));
  }
  {
    RecordingDialog dialog(nullptr, SampleTemplate(true));
    dialog.show();
    dialog.Control(105)->setFocus();
    PressKey(dialog.Control(105), Qt::Key_Return);
    // The focused button wins over the default OK, so neither a second command nor an end of the
    // dialog may follow.
    EXPECT_EQ(dialog.commands, (std::vector<int>{105}));
    EXPECT_FALSE(dialog.Ended());
  }
}

TEST(TemplateDialogCommands, EnterInAMultiLineEditMakesANewLine) {
  RecordingDialog dialog(nullptr, SampleTemplate(true));
  dialog.show();
  dialog.Control(103)->setFocus();
  PressKey(dialog.Control(103), Qt::Key_Return);
  // The edit keeps the Enter key for itself; if it went on to the dialog, OK would be recorded and
  // the dialog would end.
  EXPECT_TRUE(dialog.commands.empty());
  EXPECT_EQ(dialog.ControlText(103), "\n");
}

TEST(TemplateDialogCommands, EscapeAndClosingTheWindowGiveCancel) {
  {
    RecordingDialog dialog(nullptr, SampleTemplate(true));
    dialog.show();
    PressKey(&dialog, Qt::Key_Escape);
    // Exactly one Cancel is expected: closing the window as part of ending must not give the
    // command a second time.
    EXPECT_EQ(dialog.commands, (std::vector<int>{dlg_id::kCancel}));
    EXPECT_EQ(dialog.Result(), dlg_id::kCancel);
  }
  {
    RecordingDialog dialog(nullptr, SampleTemplate(true));
    dialog.show();
    dialog.close();
    EXPECT_EQ(dialog.commands, (std::vector<int>{dlg_id::kCancel}));
    EXPECT_FALSE(dialog.isVisible());
  }
}

// Ends itself during its set-up, as a dialog whose data cannot be opened does.
class EndsAtSetup : public TemplateDialog {
 public:
  using TemplateDialog::TemplateDialog;
  void SetupWindow() override { EndDialog(dlg_id::kCancel); }
};

TEST(TemplateDialogCommands, EndingDuringSetupNeverStartsTheModalLoop) {
  EndsAtSetup dialog(nullptr, SampleTemplate(true));
  // The result set during set-up must make Execute return at once. If the modal loop started
  // anyway, nothing here would end it and the test would hang instead of failing.
  EXPECT_EQ(dialog.Execute(), dlg_id::kCancel);
  EXPECT_FALSE(dialog.isVisible());
}

TEST(TemplateDialogCommands, ExecuteRunsTheModalLoopUntilACommandEndsIt) {
  RecordingDialog dialog(nullptr, SampleTemplate(true));
  QWidget* focused = nullptr;
  // The queued call waits until an event loop runs, which is the one inside Execute; a direct call
  // would click before the dialog was set up. The captured references stay valid because Execute
  // returns within this scope.
  QMetaObject::invokeMethod(
      &dialog,
      [&] {
        // The focus is read inside the loop, before the click ends the dialog, and compared
        // afterwards.
        focused = dialog.focusWidget();
        dialog.ControlAs<QPushButton>(dlg_id::kOk)->click();
      },
      Qt::QueuedConnection);
  EXPECT_EQ(dialog.Execute(), dlg_id::kOk);
  // The set-up gave the focus to the first tab stop.
  EXPECT_EQ(focused, dialog.Control(101));
}

TEST(DialogPlacement, AWindowMovesTheLeastToLieWhollyOnTheScreen) {
  const QRect screen(0, 0, 800, 600);
  struct Case {
    QRect window;
    QPoint place;
  } cases[] = {
      {{100, 100, 300, 200}, {100, 100}},   // on the screen: stays
      {{61, -63, 300, 200}, {61, 0}},       // above the top
      {{-20, 50, 300, 200}, {0, 50}},       // left of it
      {{700, 500, 300, 200}, {500, 400}},   // past the right and the bottom
      {{100, 100, 900, 700}, {0, 0}},       // larger: the caption's corner stays on
  };
  // The fourth case goes to 800 - 300 = 500 and 600 - 200 = 400. For the larger window 800 - 900
  // is negative, so the top-left edge of the screen takes precedence.
  for (const auto& c : cases) EXPECT_EQ(PlaceOnScreen(c.window, screen), c.place) << c.window.x();
  // A screen that does not start at 0: its right edge is 1280 + 800 = 2080, so the window goes to
  // 2080 - 300 = 1780.
  EXPECT_EQ(PlaceOnScreen({1900, -10, 300, 200}, {1280, 0, 800, 600}), QPoint(1780, 0));
}

TEST(DialogPlacement, ADialogWhoseTemplateLiesAboveTheParentOpensWhollyOnTheScreen) {
  QWidget parent;
  parent.setGeometry(0, 0, 640, 400);
  parent.show();
  DialogTemplate above = SampleTemplate(true);
  // The negative y puts the dialog above a parent that itself sits at the top of the screen.
  above.place = {61, -63, 200, 100};
  TemplateDialog dialog(&parent, above);
  dialog.show();
  // Lets pending window events arrive, so that frameGeometry reflects the placed window with its
  // caption.
  QApplication::processEvents();
  const QRect available = dialog.screen()->availableGeometry();
  EXPECT_TRUE(available.contains(dialog.frameGeometry())) << dialog.frameGeometry().y();
  EXPECT_EQ(dialog.frameGeometry().top(), available.top());
  // Only as far as needed: it stays at the template's distance from the parent's left edge.
  EXPECT_GE(dialog.pos().x(), DialogUnitsToPixels(above.place, dialog.BaseUnits()).left);
}

TEST(TemplateListBox, SortedStringsTakeTheirPlaceWithoutRegardToCase) {
  ListBox sorted(nullptr, true);
  for (const char* text : {"b.gif", "D.BMP", "A.JPG", "c.jpg", "a.jpg"}) sorted.AddString(text);
  std::vector<std::string> texts;
  for (int i = 0; i < sorted.count(); ++i) texts.push_back(sorted.TextAt(i));
  // "A.JPG" and "a.jpg" are equal without case and keep the order in which they were added. A
  // comparison by character code would put "D.BMP" before "a.jpg".
  EXPECT_EQ(texts, (std::vector<std::string>{"A.JPG", "a.jpg", "b.gif", "c.jpg", "D.BMP"}));
  EXPECT_EQ(sorted.Selected(), -1);

  ListBox unsorted(nullptr, false);
  unsorted.AddString("b");
  // AddString returns the index the string took: 1, after "b", as this list does not sort.
  EXPECT_EQ(unsorted.AddString("a"), 1);
}

}  // namespace
