// The Print Year dialog: what it opens with, what OK and Cancel write, the years it takes and
// the message for one it does not.
#include "printing/print_year_dlg.h"

#include <gtest/gtest.h>

#include <QApplication>

#include "platform/dialogs/dialog_controls.h"
#include "platform/dialogs/message_box.h"
#include "resources/dialog_templates.h"
#include "resources/resource_init.h"

namespace {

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

TEST(PrintYearDlg, OpensWithTheChoiceAndOkWritesWhatWasChosen) {
  InitResources();
  YearChoice choice{1996, kMonthInCorner, true};
  PrintYearDlg dialog(nullptr, choice);
  dialog.Setup();
  EXPECT_EQ(dialog.ControlText(print_year_id::kYear), "1996");
  auto* styles = dialog.ControlAs<ComboBox>(print_year_id::kMonthStyle);
  ASSERT_NE(styles, nullptr);
  EXPECT_EQ(styles->count(), 4);
  EXPECT_EQ(styles->currentIndex(), 1);
  EXPECT_TRUE(dialog.IsChecked(print_year_id::kPhotoPerMonth));

  dialog.SetControlText(print_year_id::kYear, "2027");
  styles->setCurrentIndex(3);
  dialog.SetChecked(print_year_id::kPhotoPerMonth, false);
  dialog.Command(dlg_id::kOk);
  EXPECT_TRUE(dialog.Ended());
  EXPECT_EQ(choice.year, 2027);
  EXPECT_EQ(choice.style, kPhotoOnly);
  EXPECT_FALSE(choice.photoPerMonth);
}

TEST(PrintYearDlg, AYearOutOfRangeKeepsTheDialogOpenAndCancelWritesNoPrint) {
  InitResources();
  MessageBoxRecorder messages;
  YearChoice choice{1996, kMonthBelow, false};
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
  EXPECT_EQ(choice.style, kNoPrint);
}

}  // namespace
