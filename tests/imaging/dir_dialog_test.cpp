// The photo directory dialog: moving through directories and places, OK and Cancel, the lists.
#include "imaging/dir_dialog.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/dialogs/dialog_controls.h"
#include "platform/system/help.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> Texts(ListBox* box) {
  std::vector<std::string> texts;
  for (int i = 0; i < box->count(); ++i) texts.push_back(box->TextAt(i));
  return texts;
}

// Without a match the current row stays as it was, so a misspelt text shows up only in the
// caller's later checks.
void Select(ListBox* box, const std::string& text) {
  for (int i = 0; i < box->count(); ++i) {
    if (box->TextAt(i) == text) box->setCurrentRow(i);
  }
}

class DirDlgTest : public ::testing::Test {
 protected:
  // Hidden entries, a text file and extensions in both cases give the filters something to leave
  // out or keep. The working directory ends up in Pictures, where each dialog then starts.
  void SetUp() override {
    fs::create_directories("Pictures/Summer");
    fs::create_directory("Pictures/.thumbnails");
    for (const char* name : {"Pictures/A.JPG", "Pictures/b.gif", "Pictures/D.BMP",
                             "Pictures/.hidden.jpg", "Pictures/notes.txt"}) {
      WriteFile(name, "x");
    }
    fs::current_path("Pictures");
  }
  // As a member it is constructed before SetUp runs, so the relative paths there land in the
  // temporary directory.
  ScopedTempCurrentDir dir;
};

TEST_F(DirDlgTest, ListsSubdirectoriesAndPhotosOfTheCurrentDirectory) {
  DirDlg dialog(nullptr);
  dialog.Setup();
  EXPECT_EQ(Texts(dialog.DirBox()), (std::vector<std::string>{"[..]", "[Summer]"}));
  // Sorting ignores case: by character code "b.gif" would come after "D.BMP".
  EXPECT_EQ(Texts(dialog.FileBox()), (std::vector<std::string>{"A.JPG", "b.gif", "D.BMP"}));
  std::string lower = dir.Text() + "pictures";
  for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
  EXPECT_EQ(dialog.ControlText(DirDlg::kDirLabel), lower);
  EXPECT_EQ(dialog.DriveBox()->currentText().toStdString(), "/");
}

TEST_F(DirDlgTest, DoubleClickOnParentMovesUpAndOkLeavesItCurrent) {
  DirDlg dialog(nullptr);
  dialog.Setup();
  Select(dialog.DirBox(), "[..]");
  dialog.ChangeDirectory();
  EXPECT_EQ(fs::current_path(), dir.Path());
  EXPECT_EQ(Texts(dialog.DirBox()), (std::vector<std::string>{"[..]", "[Pictures]"}));
  EXPECT_TRUE(Texts(dialog.FileBox()).empty());
  dialog.Command(dlg_id::kOk);
  EXPECT_TRUE(dialog.Ended());
  EXPECT_EQ(fs::current_path(), dir.Path());
}

TEST_F(DirDlgTest, CancelAfterChangingPlaceRestoresTheStart) {
  DirDlg dialog(nullptr);
  dialog.Setup();
  // Row 0 is the place "/". The test then makes a second move, so Cancel has to return to the
  // directory current at the start and not merely undo the last step.
  dialog.DriveBox()->setCurrentIndex(0);
  dialog.ChangeDrive();
  EXPECT_EQ(fs::current_path(), fs::path("/"));
  Select(dialog.DirBox(), "[tmp]");
  dialog.ChangeDirectory();
  dialog.Command(dlg_id::kCancel);
  EXPECT_TRUE(dialog.Ended());
  EXPECT_EQ(fs::current_path(), dir.Path() / "Pictures");
}

TEST_F(DirDlgTest, ADirectoryThatCannotBeEnteredLeavesEverythingAsItWas) {
  DirDlg dialog(nullptr);
  dialog.Setup();
  // Removing the directory after Setup leaves its entry in the list, so the selection works but
  // entering fails. The list is then expected to be read again, without the entry.
  fs::remove("Summer");
  Select(dialog.DirBox(), "[Summer]");
  dialog.ChangeDirectory();
  EXPECT_EQ(fs::current_path(), dir.Path() / "Pictures");
  EXPECT_EQ(Texts(dialog.DirBox()), (std::vector<std::string>{"[..]"}));
}

TEST_F(DirDlgTest, HelpOpensTheTopicOfTheDialog) {
  DirDlg dialog(nullptr);
  dialog.Setup();
  dialog.Command(dlg_id::kHelp);
  ASSERT_NE(HelpWindow(), nullptr);
  EXPECT_FALSE(dialog.Ended());
  // Help leaves the dialog running; the window is closed here so that it does not stay open for
  // later tests.
  HelpWindow()->close();
}

}  // namespace
