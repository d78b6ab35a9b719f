// Message boxes as the window system shows them: their own caption, or none at all.
#include "platform/dialogs/message_box.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>

#include <string>

#include "tests/support/modal_driver.h"
#include "tests/support/window_system_title.h"

namespace {

// The caption the window system got for the box shown for caption, and the box's text.
std::pair<std::string, std::string> ShownFor(const std::string& caption) {
  std::pair<std::string, std::string> shown;
  ModalDriver driver;
  driver.Then([&shown](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    ASSERT_NE(box, nullptr);
    shown = {WindowSystemTitle(*box), box->text().toStdString()};
    box->accept();
  });
  EXPECT_EQ(MessageBox(nullptr, "Schedule Database Error : 9", caption, mb::kOk), kIdOk);
  EXPECT_TRUE(driver.Done());
  return shown;
}

TEST(MessageBox, TheCaptionIsTheBoxsOwnOrBlank) {
  QApplication::setApplicationName(QStringLiteral("solvenna"));
  EXPECT_EQ(ShownFor("Print Error"), (std::pair<std::string, std::string>{
                                         "Print Error", "Schedule Database Error : 9"}));
  // Without a caption of its own a box shows none, not the program's name.
  const std::string blank = ShownFor("").first;
  EXPECT_EQ(QString::fromStdString(blank).trimmed(), QString()) << blank;
}

}  // namespace
