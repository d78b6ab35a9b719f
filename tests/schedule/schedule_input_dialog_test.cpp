// The "Schedule Input" dialog on its template: controls filled from the caller's values, OK with
// a usable time, the three messages dropping the whole input, Cancel, limits and Help.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTextBrowser>
#include <QTimer>

#include "platform/dialogs/dialog_edit.h"
#include "platform/system/help.h"
#include "platform/dialogs/message_box.h"
#include "resources/dialog_templates.h"
#include "resources/resource_init.h"
#include "schedule/schedule_input_dialog.h"
#include "schedule/time_text.h"
#include "tests/support/key_typing.h"

namespace {

using namespace schedule_input;

// The time is in the display form, as a caller would give it. The dialog writes its results back
// into the entry it was built on, so a test takes a fresh copy.
ScheduleEntry Values() {
  return {"March 7, 1996", "09:30PM", "Dentist", "Bring the card", 1};
}

TEST(ScheduleInputDlg, IsBuiltFromTemplateNineWithItsLayoutAndTabOrder) {
  ScheduleEntry values = Values();
  ScheduleInputDlg dialog(nullptr, values);
  EXPECT_EQ(dialog.TemplateId(), dlg::kScheduleInput);
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Schedule Input"));
  for (const DialogControl& row : ScheduleInputTemplate().controls) {
    // A row without an id cannot be looked up through Control, so its place is not checked.
    if (row.id == dlg_id::kNone) continue;
    const Rect want = DialogUnitsToPixels(row.place, dialog.BaseUnits());
    ASSERT_NE(dialog.Control(row.id), nullptr) << row.id;
    EXPECT_EQ(dialog.Control(row.id)->geometry(), QRect(want.left, want.top, want.Width(), want.Height()))
        << row.id;
  }
  EXPECT_NE(dynamic_cast<LineEdit*>(dialog.Control(kTime)), nullptr);
  EXPECT_NE(dynamic_cast<LineEdit*>(dialog.Control(kTitle)), nullptr);
  EXPECT_NE(dynamic_cast<TextEdit*>(dialog.Control(kNote)), nullptr);
  EXPECT_TRUE(dialog.ControlAs<QPushButton>(dlg_id::kOk)->isDefault());

  // Seven controls give six neighbouring pairs to compare; the step from Help back to the time is
  // not covered.
  const std::vector<int> order{kTime, kTitle, kNote, kAlarm, dlg_id::kOk, dlg_id::kCancel, dlg_id::kHelp};
  for (std::size_t i = 0; i + 1 < order.size(); ++i) {
    // Qt's focus chain also holds widgets that Tab passes over, so the walk goes on until one
    // whose policy includes TabFocus. Comparing the direct neighbour would fail wherever such a
    // widget sits between two controls.
    QWidget* next = dialog.Control(order[i])->nextInFocusChain();
    while (!(next->focusPolicy() & Qt::TabFocus)) next = next->nextInFocusChain();
    EXPECT_EQ(next, dialog.Control(order[i + 1])) << "after " << order[i];
  }
  EXPECT_EQ(dialog.Control(kDate)->focusPolicy(), Qt::NoFocus);
}

TEST(ScheduleInputDlg, SetUpFillsTheControlsFromTheCallersValues) {
  ScheduleEntry values = Values();
  ScheduleInputDlg dialog(nullptr, values);
  dialog.Setup();
  EXPECT_EQ(dialog.ControlText(kDate), "March 7, 1996");
  EXPECT_EQ(dialog.ControlText(kTime), "09:30PM");
  EXPECT_EQ(dialog.ControlText(kTitle), "Dentist");
  EXPECT_EQ(dialog.ControlText(kNote), "Bring the card");
  EXPECT_TRUE(dialog.IsChecked(kAlarm));
  // The dialog has not been shown, so it cannot have the real keyboard focus yet; focusWidget()
  // names the child that will get it.
  EXPECT_EQ(dialog.focusWidget(), dialog.Control(kTime));

  ScheduleEntry empty{"March 8, 1996", "", "", "", 0};
  ScheduleInputDlg second(nullptr, empty);
  second.Setup();
  EXPECT_FALSE(second.IsChecked(kAlarm));
}

TEST(ScheduleInputDlg, OkStoresTheTimeTextAndTheNewValues) {
  MessageBoxRecorder messages;
  ScheduleEntry values = Values();
  ScheduleInputDlg dialog(nullptr, values);
  dialog.Setup();
  // The leading space, the one-digit hour, the gap and the small letters are accepted: " 9:05 am"
  // is stored as "09:05AM".
  dialog.SetControlText(kTime, " 9:05 am");
  dialog.SetControlText(kTitle, "Lunch");
  dialog.SetControlText(kNote, "Two\nlines");
  dialog.SetChecked(kAlarm, false);
  dialog.Command(dlg_id::kOk);
  EXPECT_TRUE(dialog.Ended());
  EXPECT_EQ(dialog.Result(), dlg_id::kOk);
  EXPECT_EQ(values, (ScheduleEntry{"March 7, 1996", "09:05AM", "Lunch", "Two\nlines", 0}));
  EXPECT_TRUE(messages.Shown().empty());
}

TEST(ScheduleInputDlg, OkWithoutAChangeStoresTheShownTimeAsItWasStored) {
  ScheduleEntry values = Values();
  // The stored form keeps the 24-hour hour beside the suffix. "21:30PM" is shown as "09:30PM", and
  // OK must turn that back into "21:30PM", or saving an untouched entry would change its time.
  values.time = ToDisplayTime("21:30PM");
  ScheduleInputDlg dialog(nullptr, values);
  dialog.Setup();
  dialog.Command(dlg_id::kOk);
  EXPECT_EQ(values.time, "21:30PM");
  EXPECT_EQ(values.title, "Dentist");
}

TEST(ScheduleInputDlg, AnUnusableTimeShowsItsMessageAndEndsTheDialogKeepingTheTyping) {
  // One case for each part of the time: hour 0 is out of range with a suffix, minute 60 is one too
  // many, and "9:30" has no am or pm.
  const std::pair<const char*, std::string_view> cases[] = {
      {"0:30am", kWrongHourMessage}, {"9:60am", kWrongMinuteMessage}, {"9:30", kWrongSuffixMessage}};
  for (const auto& [typed, message] : cases) {
    // Made inside the loop, so that the count of one message below belongs to this case alone.
    MessageBoxRecorder messages;
    ScheduleEntry values = Values();
    ScheduleInputDlg dialog(nullptr, values);
    dialog.Setup();
    dialog.SetControlText(kTime, typed);
    dialog.SetControlText(kTitle, "Changed");
    dialog.Command(dlg_id::kOk);
    ASSERT_EQ(messages.Shown().size(), 1u) << typed;
    EXPECT_EQ(messages.Shown()[0].text, message);
    EXPECT_EQ(messages.Shown()[0].caption, "");
    EXPECT_EQ(messages.Shown()[0].flags, mb::kOk);
    EXPECT_EQ(messages.Shown()[0].owner, &dialog);
    EXPECT_TRUE(dialog.Ended()) << "the dialog never stays open for a correction";
    // An empty time tells the caller that there is nothing usable to store. The title is still
    // written back, unlike after Cancel.
    EXPECT_EQ(values.time, "");
    // What was typed goes back with the dialog, so that it can open again with it.
    EXPECT_EQ(dialog.RejectedTime(), typed);
    EXPECT_EQ(values.title, "Changed");
  }
}

TEST(ScheduleInputDlg, CancelEscapeAndClosingEmptyTheTime) {
  // Way 0 clicks Cancel, 1 sends Escape and 2 closes the window. In these three ways the time is
  // emptied while the typed title is dropped, so the caller keeps "Dentist".
  for (int way = 0; way < 3; ++way) {
    ScheduleEntry values = Values();
    ScheduleInputDlg dialog(nullptr, values);
    dialog.Setup();
    dialog.show();
    dialog.SetControlText(kTitle, "Changed");
    if (way == 0) dialog.ControlAs<QPushButton>(dlg_id::kCancel)->click();
    if (way == 1) {
      QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
      QApplication::sendEvent(&dialog, &escape);
    }
    if (way == 2) dialog.close();
    EXPECT_TRUE(dialog.Ended()) << way;
    EXPECT_EQ(values.time, "") << way;
    EXPECT_EQ(values.title, "Dentist") << way;
  }
}

TEST(ScheduleInputDlg, ResultsAreCutToTheCallersBuffersInCharacters) {
  auto repeat = [](const std::string& character, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += character;
    return text;
  };
  // The characters take one, two and four bytes in UTF-8, and the last takes two UTF-16 units in a
  // QString. A limit counted in bytes or units would cut short of 79 and 254 characters, or split
  // one in the middle.
  for (const std::string character : {"t", "д", "\xF0\x9F\x98\x80"}) {
    SCOPED_TRACE(character);
    ScheduleEntry values = Values();
    ScheduleInputDlg dialog(nullptr, values);
    dialog.Setup();
    dialog.SetControlText(kTitle, repeat(character, 100));
    dialog.SetControlText(kNote, repeat(character, 300));
    // Of these 37 characters the first 19 are read: "9:30pm" and 13 spaces. The x behind them is
    // cut off and cannot spoil the time.
    dialog.SetControlText(kTime, "9:30pm" + std::string(30, ' ') + "x");
    dialog.Command(dlg_id::kOk);
    EXPECT_EQ(values.time, "21:30PM");
    EXPECT_EQ(values.title, repeat(character, 79));
    EXPECT_EQ(values.note, repeat(character, 254));
  }
}

TEST(ScheduleInputDlg, TheEditsTakeNoMoreThanTheCallersBuffersKeep) {
  ScheduleEntry values = Values();
  values.title.clear();
  values.note.clear();
  ScheduleInputDlg dialog(nullptr, values);
  dialog.Setup();
  dialog.show();
  // Narrow letters: the title's width and the note's lines would show more.
  const QString narrow = QStringLiteral("il ").repeated(100);
  TypeText(dialog.Edit(kTitle)->Widget(), narrow);
  TypeText(dialog.Edit(kNote)->Widget(), narrow);
  EXPECT_EQ(dialog.ControlText(kTitle), narrow.left(79).toStdString());
  EXPECT_EQ(dialog.ControlText(kNote), narrow.left(254).toStdString());
  // "9:30 pm" has 7 characters, so 12 of the 20 spaces fit into the 19 the edit takes. The
  // filled-in "09:30PM" must be gone too, since the expected text starts with what was typed.
  TypeText(dialog.Edit(kTime)->Widget(), QStringLiteral("9:30 pm") + QString(20, QLatin1Char(' ')));
  EXPECT_EQ(dialog.ControlText(kTime), "9:30 pm" + std::string(12, ' '));
}

TEST(ScheduleInputDlg, TheTimeIsReadFromItsFirstNineteenCharacters) {
  ScheduleEntry values = Values();
  ScheduleInputDlg dialog(nullptr, values);
  dialog.Setup();
  // The suffix starts at the twentieth character: it is not read, so the suffix is missing.
  MessageBoxRecorder messages;
  dialog.SetControlText(kTime, "9:30" + std::string(15, ' ') + "pm");
  dialog.Command(dlg_id::kOk);
  EXPECT_EQ(messages.Texts(), (std::vector<std::string>{std::string(kWrongSuffixMessage)}));
}

TEST(ScheduleInputDlg, HelpOpensTopicSeventeen) {
  InitResources();
  ScheduleEntry values = Values();
  ScheduleInputDlg dialog(nullptr, values);
  dialog.Setup();
  dialog.ControlAs<QPushButton>(dlg_id::kHelp)->click();
  auto* help = qobject_cast<QTextBrowser*>(HelpWindow());
  ASSERT_NE(help, nullptr);
  EXPECT_EQ(help->source(), QUrl(HelpTopicUrl(kHelpTopic)));
  EXPECT_FALSE(help->toPlainText().isEmpty());
  EXPECT_FALSE(dialog.Ended());
  help->close();
}

TEST(RunScheduleInput, ModalRunEndsWithOkOrLeavesTheTimeEmpty) {
  ScheduleEntry values{"March 7, 1996", "", "", "", 0};
  // RunScheduleInput blocks until the dialog ends, so the answer is queued first. The zero timer
  // fires in the dialog's own event loop, when the dialog is the active modal widget.
  QTimer::singleShot(0, [] {
    auto* dialog = dynamic_cast<ScheduleInputDlg*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    dialog->SetControlText(kTime, "2:30pm");
    dialog->SetControlText(kTitle, "Dentist");
    dialog->SetChecked(kAlarm, true);
    dialog->ControlAs<QPushButton>(dlg_id::kOk)->click();
  });
  EXPECT_TRUE(RunScheduleInput(nullptr, values));
  EXPECT_EQ(values, (ScheduleEntry{"March 7, 1996", "14:30PM", "Dentist", "", 1}));

  QTimer::singleShot(0, [] {
    auto* dialog = dynamic_cast<ScheduleInputDlg*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    dialog->close();
  });
  // The entry still holds the "14:30PM" of the first run when the dialog opens; closing it must
  // empty that, not leave it standing as a usable time.
  EXPECT_FALSE(RunScheduleInput(nullptr, values));
  EXPECT_EQ(values.time, "");
}

}  // namespace
