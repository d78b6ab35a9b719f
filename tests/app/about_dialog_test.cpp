// The About box shows the version at the right of the product name and closes with OK.
#include "app/about_dialog.h"

#include <gtest/gtest.h>

#include <QLabel>

namespace {

TEST(AboutDlg, ShowsTheVersionRightOfTheProductName) {
  AboutDlg dialog(nullptr);
  dialog.Setup();
  EXPECT_EQ(dialog.ControlText(AboutDlg::kVersionText), "1.4");
  QWidget* version = dialog.Control(AboutDlg::kVersionText);
  ASSERT_NE(version, nullptr);
  QLabel* name = nullptr;
  for (QLabel* label : dialog.findChildren<QLabel*>()) {
    if (label->text() == QStringLiteral("Corvi Solvenna")) name = label;
  }
  ASSERT_NE(name, nullptr);
  EXPECT_GE(version->geometry().left(), name->geometry().left());
  EXPECT_EQ(version->geometry().top(), name->geometry().top());
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Corvi Solvenna"));
  dialog.Command(1);
  EXPECT_TRUE(dialog.Ended());
}

}  // namespace
