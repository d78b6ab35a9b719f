// The Print Year dialog: what it opens with, what OK and Cancel write, the years it takes and
// the message for one it does not.
#include "printing/print_year_dlg.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QStyleOptionComboBox>
#include <QTextBrowser>
#include <QUrl>

#include <string>
#include <vector>

#include "platform/dialogs/dialog_controls.h"
#include "platform/dialogs/message_box.h"
#include "platform/system/help.h"
#include "resources/dialog_templates.h"
#include "resources/resource_init.h"

namespace {

// Zero stands for a refused text in the table, which works because 0 lies outside the accepted
// years itself. The rows sit on both sides of each limit: 1 and 9999 are taken, 0 and 10000 are
// not. Spaces around the digits are allowed, while a letter among them, a minus sign or a number
// too long for an int gives no year.
TEST(PrintYearDlg, YearTexts) {
  struct Case {
    const char* text;
    int year;  // 0: refused
  };
  const Case cases[] = {{"2027", 2027}, {" 1752 ", 1752}, {"1", 1},  {"9999", 9999},
                        {"0", 0},       {"10000", 0},     {"", 0},   {"20x7", 0},
                        {"-5", 0},      {"99999999999", 0}};
  for (const auto& c : cases) {
    const auto year = ParseYearText(c.text);
    EXPECT_EQ(year ? int(*year) : 0, c.year) << c.text;
  }
}

// The dialog writes its result into the choice it was built with, so the test reads that same
// variable after OK. List positions stand for styles here: kMonthInCorner opens at index 1, and
// index 3 comes back as kPhotoOnly.
TEST(PrintYearDlg, OpensWithTheChoiceAndOkWritesWhatWasChosen) {
  InitResources();
  YearChoice choice{1996, PrintStyle::kMonthInCorner, true};
  PrintYearDlg dialog(nullptr, choice);
  dialog.Setup();
  EXPECT_EQ(dialog.ControlText(print_year_id::kYear), "1996");
  auto* styles = dialog.ControlAs<ComboBox>(print_year_id::kMonthStyle);
  ASSERT_NE(styles, nullptr);
  EXPECT_EQ(styles->count(), 4);
  EXPECT_EQ(styles->currentIndex(), 1);
  EXPECT_TRUE(dialog.IsChecked(print_year_id::kPhotoPerMonth));

  // All three values are changed from what the dialog opened with, so a control that OK left out
  // would show up as an old value in the choice.
  dialog.SetControlText(print_year_id::kYear, "2027");
  styles->setCurrentIndex(3);
  dialog.SetChecked(print_year_id::kPhotoPerMonth, false);
  dialog.Command(dlg_id::kOk);
  EXPECT_TRUE(dialog.Ended());
  EXPECT_EQ(choice.year, 2027);
  EXPECT_EQ(choice.style, PrintStyle::kPhotoOnly);
  EXPECT_FALSE(choice.photoPerMonth);
}

// The recorder is created before OK is pressed so that it catches the message. A refused year
// leaves the dialog open and the choice at 1996, and Cancel then reports itself through the style,
// as kNoPrint.
TEST(PrintYearDlg, AYearOutOfRangeKeepsTheDialogOpenAndCancelWritesNoPrint) {
  InitResources();
  MessageBoxRecorder messages;
  YearChoice choice{1996, PrintStyle::kMonthBelow, false};
  PrintYearDlg dialog(nullptr, choice);
  dialog.Setup();
  dialog.SetControlText(print_year_id::kYear, "0");
  dialog.Command(dlg_id::kOk);
  EXPECT_FALSE(dialog.Ended());
  ASSERT_EQ(messages.Shown().size(), 1u);
  EXPECT_EQ(messages.Shown()[0].text, kYearRangeMessage);
  EXPECT_EQ(choice.year, 1996);
  dialog.Command(dlg_id::kCancel);
  EXPECT_TRUE(dialog.Ended());
  EXPECT_EQ(choice.style, PrintStyle::kNoPrint);
}

}  // namespace

namespace {

// QLabel::text() returns a label's text as it was set, mnemonic ampersand included, so the plain
// comparison fails if one is left in.
TEST(PrintYearDlg, LabelsShowNoAmpersandsAndEveryStyleTextFitsItsBox) {
  InitResources();
  YearChoice choice{1996, PrintStyle::kMonthBelow, false};
  PrintYearDlg dialog(nullptr, choice);
  dialog.Setup();
  std::vector<std::string> labels;
  for (auto* label : dialog.findChildren<QLabel*>()) {
    if (!label->text().isEmpty()) labels.push_back(label->text().toStdString());
  }
  EXPECT_EQ(labels, (std::vector<std::string>{"Year:", "Month style:"}));
  auto* styles = dialog.ControlAs<ComboBox>(print_year_id::kMonthStyle);
  QStyleOptionComboBox option;
  option.initFrom(styles);
  option.rect = styles->rect();
  // The edit field is the part of the combo box left for text once the style has taken its frame
  // and arrow, so this width, not the whole box's, is the limit.
  const QRect field =
      styles->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, styles);
  for (const auto& item : kMonthStyleItems) {
    EXPECT_LE(styles->fontMetrics().horizontalAdvance(QString::fromUtf8(item.text)), field.width())
        << item.text;
  }
}

// The first round clicks the Help button and the second sends F1; both must reach the same topic
// and leave the dialog open.
TEST(PrintYearDlg, HelpAndF1OpenThePrintYearTopic) {
  InitResources();
  for (const bool key : {false, true}) {
    YearChoice choice{1996, PrintStyle::kMonthBelow, false};
    PrintYearDlg dialog(nullptr, choice);
    dialog.Setup();
    ASSERT_NE(dialog.Control(dlg_id::kHelp), nullptr);
    if (key) {
      QKeyEvent press(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
      // sendEvent delivers the key before it returns, so the help window can be looked at straight
      // away.
      QApplication::sendEvent(&dialog, &press);
    } else {
      dialog.ControlAs<QAbstractButton>(dlg_id::kHelp)->click();
    }
    auto* help = qobject_cast<QTextBrowser*>(HelpWindow());
    ASSERT_NE(help, nullptr) << key;
    EXPECT_EQ(help->source(), QUrl(HelpTopicUrl(kHelpPrintYear))) << key;
    EXPECT_EQ(help->source().fragment(), "print-year") << key;
    // The topic tells of the preview and of the note on photos below print resolution.
    const QString text = help->toPlainText();
    EXPECT_TRUE(text.contains("A year of pages")) << key;
    EXPECT_TRUE(text.contains("preview shows the twelve pages")) << key;
    EXPECT_TRUE(text.contains("below 150 ppi")) << key;
    EXPECT_FALSE(dialog.Ended());
    // Without this the F1 round could pass on the window that the button had opened.
    delete HelpWindow();
  }
}

// The callback gets the choice as the controls show it and returns the note's text, empty for no
// note. The list it fills is declared before the dialog because the lambda holds it by reference.
TEST(PrintYearDlg, TheNoteFollowsTheStyleAndThePhotosChosen) {
  InitResources();
  YearChoice choice{1996, PrintStyle::kMonthBelow, false};
  std::vector<std::pair<PrintStyle, bool>> asked;
  PrintYearDlg dialog(nullptr, choice, [&](const YearChoice& shown) {
    asked.push_back({shown.style, shown.photoPerMonth});
    return shown.photoPerMonth ? std::string("tiny.gif prints at 39 ppi") : std::string();
  });
  dialog.Setup();
  EXPECT_EQ(dialog.ControlText(print_year_id::kResolutionNote), "");
  // click() acts as the user would, so the dialog has to notice the change and ask for the note
  // again by itself.
  dialog.ControlAs<QCheckBox>(print_year_id::kPhotoPerMonth)->click();
  EXPECT_EQ(dialog.ControlText(print_year_id::kResolutionNote), "tiny.gif prints at 39 ppi");
  dialog.ControlAs<ComboBox>(print_year_id::kMonthStyle)->setCurrentIndex(2);
  ASSERT_FALSE(asked.empty());
  // Just the last question is compared, which leaves open how often the dialog asks. It must carry
  // both settings: index 2 as kMonthAndSchedule, and the box still ticked.
  EXPECT_EQ(asked.back(), std::make_pair(PrintStyle::kMonthAndSchedule, true));
  dialog.Command(dlg_id::kOk);  // the user may print them all the same
  EXPECT_EQ(choice.style, PrintStyle::kMonthAndSchedule);
  EXPECT_TRUE(choice.photoPerMonth);
}

}  // namespace
