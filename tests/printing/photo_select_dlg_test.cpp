// The print style dialog: the six boxes as one group with their codes, OK, Cancel, Help, the
// keys, and the caller's variable after each way out.
#include "printing/photo_select_dlg.h"

#include <gtest/gtest.h>

#include <functional>

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QTextBrowser>
#include <QTimer>
#include <QUrl>

#include <string>
#include <vector>

#include "platform/system/help.h"
#include "tests/support/window_system_title.h"

namespace {

// Ids come back in the order of kStyleBoxes, not in click order. Returning a list lets a test see
// two boxes checked at once as well as none.
std::vector<int> CheckedBoxes(const PhotoSelectDlg& dialog) {
  std::vector<int> checked;
  for (const StyleBox& box : kStyleBoxes) {
    if (dialog.IsChecked(box.id)) checked.push_back(box.id);
  }
  return checked;
}

// Looks the control up as QAbstractButton, so the same helper serves the style boxes and the push
// buttons. ASSERT_NE returns from this helper alone: a missing id is recorded as a failure and the
// click skipped, while the calling test goes on.
void Click(const PhotoSelectDlg& dialog, int id) {
  auto* button = dialog.ControlAs<QAbstractButton>(id);
  ASSERT_NE(button, nullptr) << id;
  button->click();
}

// sendEvent delivers the key before it returns, so the caller can check the outcome on its next
// line. The event goes straight to target, whichever widget has the focus, and no release follows
// it.
void PressKey(QWidget* target, int key) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(target, &press);
}

TEST(PhotoSelectDlg, OpensWithNoBoxCheckedAndTheSixTexts) {
  std::int16_t style = 0;
  PhotoSelectDlg dialog(nullptr, style);
  dialog.Setup();
  EXPECT_TRUE(CheckedBoxes(dialog).empty());
  EXPECT_EQ(dialog.ControlText(102), "Photo Only.");
  EXPECT_EQ(dialog.ControlText(105), "Photo with Month Calendar and Schedule.");
  EXPECT_EQ(dialog.ControlText(107), "Year Calendar Only");
  EXPECT_EQ(dialog.TemplateId(), 16);
}

TEST(PhotoSelectDlg, EachBoxWritesItsCode) {
  // Pairs of box id and style code. The codes don't follow the ids (102 gives 5, 103 gives 1), so
  // they can't be computed from the box's position.
  const std::vector<std::pair<int, int>> codes = {{102, 5}, {103, 1}, {104, 3},
                                                  {105, 4}, {106, 6}, {107, 7}};
  for (const auto& [id, code] : codes) {
    // Starts at -1, which is no box's code, so a click that wrote nothing would fail the check
    // below.
    std::int16_t style = -1;
    PhotoSelectDlg dialog(nullptr, style);
    dialog.Setup();
    Click(dialog, id);
    EXPECT_EQ(style, code) << id;
    EXPECT_EQ(CheckedBoxes(dialog), std::vector<int>{id});
    EXPECT_FALSE(dialog.Ended());
  }
}

TEST(PhotoSelectDlg, LastBoxClickedWinsAndOkKeepsIt) {
  std::int16_t style = 0;
  PhotoSelectDlg dialog(nullptr, style);
  dialog.Setup();
  Click(dialog, 102);
  Click(dialog, 107);
  EXPECT_EQ(CheckedBoxes(dialog), std::vector<int>{107});
  Click(dialog, 107);  // clicking the checked box again keeps it checked
  EXPECT_EQ(CheckedBoxes(dialog), std::vector<int>{107});
  Click(dialog, dlg_id::kOk);
  EXPECT_TRUE(dialog.Ended());
  EXPECT_EQ(style, 7);
}

TEST(PhotoSelectDlg, CancelAndEscapeWriteZero) {
  const std::function<void(PhotoSelectDlg&)> closings[] = {
      [](PhotoSelectDlg& dialog) { Click(dialog, dlg_id::kCancel); },
      [](PhotoSelectDlg& dialog) { PressKey(&dialog, Qt::Key_Escape); },
  };
  for (const auto& close : closings) {
    std::int16_t style = 0;
    PhotoSelectDlg dialog(nullptr, style);
    dialog.Setup();
    // Writes 3 into style first. The 0 expected after closing then shows that cancelling overwrote
    // the choice, not that the variable was never touched.
    Click(dialog, 104);
    close(dialog);
    EXPECT_TRUE(dialog.Ended());
    EXPECT_EQ(style, 0);
  }
}

TEST(PhotoSelectDlg, HelpAndF1OpenThePrintingTopicAndKeepTheDialog) {
  // The first round opens help with the button, the second with F1; both must lead to the same
  // topic.
  for (const bool key : {false, true}) {
    std::int16_t style = 0;
    PhotoSelectDlg dialog(nullptr, style);
    dialog.Setup();
    // A box is chosen before help opens, so that the checks below can show that its code 1 and its
    // check mark both survive.
    Click(dialog, 103);
    if (key) {
      PressKey(&dialog, Qt::Key_F1);
    } else {
      Click(dialog, dlg_id::kHelp);
    }
    ASSERT_NE(HelpWindow(), nullptr) << key;
    auto* help = qobject_cast<QTextBrowser*>(HelpWindow());
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->source(), QUrl(HelpTopicUrl(kHelpPrintStyle))) << key;
    EXPECT_EQ(help->source().fragment(), "print-style") << key;
    EXPECT_TRUE(help->toPlainText().contains("The page's style")) << key;
    EXPECT_TRUE(help->isVisible());
    EXPECT_FALSE(dialog.Ended());
    EXPECT_EQ(style, 1);
    EXPECT_EQ(CheckedBoxes(dialog), std::vector<int>{103});
    // Removes this round's window, so that the F1 round can't pass on the one the button opened.
    delete HelpWindow();
  }
}

TEST(PhotoSelectDlg, HasATitleBarWithItsOwnCaption) {
  std::int16_t style = 0;
  PhotoSelectDlg dialog(nullptr, style);
  EXPECT_EQ(WindowSystemTitle(dialog), "Print Style");
  EXPECT_TRUE(dialog.windowFlags() & Qt::WindowTitleHint);
}

TEST(PhotoSelectDlg, NamesThePhotosOfTheChosenStyleThatPrintBelowPrintResolution) {
  std::int16_t style = 0;
  std::vector<PrintStyle> asked;
  // The callback stands in for the photo check: it records each style it is asked about and
  // returns the note to show, empty for the year calendar, which prints no photo.
  PhotoSelectDlg dialog(nullptr, style, [&](PrintStyle chosen) {
    asked.push_back(chosen);
    return chosen == PrintStyle::kYearOnly ? std::string() : "lake.jpg prints at 45 ppi";
  });
  dialog.Setup();
  EXPECT_EQ(dialog.ControlText(kResolutionNoteId), "");
  Click(dialog, 102);
  EXPECT_EQ(dialog.ControlText(kResolutionNoteId), "lake.jpg prints at 45 ppi");
  Click(dialog, 107);
  EXPECT_EQ(dialog.ControlText(kResolutionNoteId), "");
  // One question for each click, in click order. Nothing was asked during Setup, when no style had
  // been chosen yet.
  EXPECT_EQ(asked, (std::vector<PrintStyle>{PrintStyle::kPhotoOnly, PrintStyle::kYearOnly}));
  // The user goes on all the same.
  Click(dialog, 102);
  Click(dialog, dlg_id::kOk);
  EXPECT_TRUE(dialog.Ended());
  EXPECT_EQ(style, 5);
}

TEST(PhotoSelectDlg, OkWithNoBoxClickedLeavesTheCallersValue) {
  std::int16_t style = 0;
  PhotoSelectDlg dialog(nullptr, style);
  dialog.Setup();
  PressKey(&dialog, Qt::Key_Return);
  EXPECT_TRUE(dialog.Ended());
  // The result has to be checked too: style would also be 0 after a cancel, so the value alone
  // can't tell the two ways out apart.
  EXPECT_EQ(dialog.Result(), dlg_id::kOk);
  EXPECT_EQ(style, 0);
}

TEST(PhotoSelectDlg, RunsModally) {
  std::int16_t style = 0;
  PhotoSelectDlg dialog(nullptr, style);
  // The timer fires only once an event loop runs, which here is the one inside Execute. The clicks
  // must be queued beforehand, because Execute doesn't return until something ends the dialog.
  QTimer::singleShot(0, [&dialog] {
    Click(dialog, 105);
    Click(dialog, dlg_id::kOk);
  });
  dialog.Execute();
  EXPECT_EQ(style, 4);
}

}  // namespace
