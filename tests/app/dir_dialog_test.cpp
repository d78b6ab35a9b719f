// The photo directory dialog: moving through directories and places, OK and Cancel, the lists.
#include "app/dir_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>

#include <filesystem>

#include "platform/dialogs/dialog_controls.h"
#include "platform/system/help.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Works DirDlg without a user: a test calls Setup, picks a row and calls ChangeDirectory,
// ChangeDrive or Command, then compares the list texts and the current directory. That directory
// belongs to the whole process and is what the dialog edits: each move changes it at once, OK
// leaves it and Cancel returns to the one at the start. Files and HOME must therefore be prepared
// before Setup, which fills the lists. Directories are listed in square brackets, so the tests
// name them that way too.
std::vector<std::string> Texts(ListBox* box) {
  std::vector<std::string> texts;
  for (int i = 0; i < box->count(); ++i) texts.push_back(box->TextAt(i));
  return texts;
}

// The text must match exactly, brackets and case included. Without a match the current row stays
// as it was and nothing is reported.
void Select(ListBox* box, const std::string& text) {
  for (int i = 0; i < box->count(); ++i) {
    if (box->TextAt(i) == text) box->setCurrentRow(i);
  }
}

// Makes directory (created here) the home directory, one of the places of the drive box.
class ScopedHome {
 public:
  // Creating "inside" creates directory as well. The old HOME is saved in the initialiser, before
  // the body replaces it.
  explicit ScopedHome(const fs::path& directory) : previous_(qgetenv("HOME")) {
    fs::create_directories(directory / "inside");
    qputenv("HOME", QByteArray::fromStdString(directory.string()));
  }
  ~ScopedHome() { qputenv("HOME", previous_); }

 private:
  QByteArray previous_;
};

class DirDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories("Pictures/Summer");
    fs::create_directory("Pictures/.thumbnails");
    // Extensions in both cases must be listed, while the dot file and the text file must not. One
    // byte of content is enough, since photos are listed by name.
    for (const char* name : {"Pictures/A.JPG", "Pictures/b.gif", "Pictures/D.BMP",
                             "Pictures/.hidden.jpg", "Pictures/notes.txt"}) {
      WriteFile(name, "x");
    }
    // Comes last because the paths above are relative to the temporary directory, which is then
    // the parent of the current one.
    fs::current_path("Pictures");
  }
  ScopedTempCurrentDir dir;
};

TEST_F(DirDlgTest, ListsSubdirectoriesAndPhotosOfTheCurrentDirectory) {
  DirDlg dialog(nullptr);
  dialog.Setup();
  EXPECT_EQ(Texts(dialog.DirBox()), (std::vector<std::string>{"[..]", "[Summer]"}));
  EXPECT_EQ(Texts(dialog.FileBox()), (std::vector<std::string>{"A.JPG", "b.gif", "D.BMP"}));
  std::string lower = dir.Text() + "pictures";
  // The label shows the whole path in lower case. The cast is needed because tolower is undefined
  // for negative char values.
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
  // Set before Setup so that the home directory is among the places, at index 1 after "/" at 0.
  ScopedHome home(dir.Path() / "home");
  DirDlg dialog(nullptr);
  dialog.Setup();
  ASSERT_EQ(dialog.DriveBox()->currentIndex(), 0);
  dialog.DriveBox()->setCurrentIndex(1);
  dialog.ChangeDrive();
  EXPECT_EQ(fs::current_path(), dir.Path() / "home");
  Select(dialog.DirBox(), "[inside]");
  dialog.ChangeDirectory();
  EXPECT_EQ(fs::current_path(), dir.Path() / "home" / "inside");
  // Two moves have been made by now, and Cancel undoes both, not just the last.
  dialog.Command(dlg_id::kCancel);
  EXPECT_TRUE(dialog.Ended());
  EXPECT_EQ(fs::current_path(), dir.Path() / "Pictures");
}

TEST_F(DirDlgTest, ClosingTheDriveListWithoutAnotherPlaceStaysWhereItIs) {
  ScopedHome home(dir.Path() / "home");
  DirDlg dialog(nullptr);
  dialog.Setup();
  dialog.show();
  ComboBox* drives = dialog.DriveBox();
  drives->showPopup();
  ASSERT_NE(QApplication::activePopupWidget(), nullptr);
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(drives->view(), &escape);
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  EXPECT_EQ(fs::current_path(), dir.Path() / "Pictures");

  // Moved into another place through the directories, the box follows: dismissing stays too.
  drives->setCurrentIndex(1);
  dialog.ChangeDrive();
  // The parent of home is outside it, so the box goes back to "/" at index 0. If it still stood at
  // home, dismissing the list could jump back there.
  Select(dialog.DirBox(), "[..]");
  dialog.ChangeDirectory();
  EXPECT_EQ(drives->currentIndex(), 0);
  drives->showPopup();
  drives->hidePopup();  // a click elsewhere
  EXPECT_EQ(fs::current_path(), dir.Path());
}

TEST_F(DirDlgTest, ADirectoryThatCannotBeEnteredLeavesEverythingAsItWas) {
  DirDlg dialog(nullptr);
  dialog.Setup();
  // Removed after Setup, so the list still offers a directory that is gone. The failed move keeps
  // the current directory and reads the list afresh, without Summer.
  fs::remove("Summer");
  Select(dialog.DirBox(), "[Summer]");
  dialog.ChangeDirectory();
  EXPECT_EQ(fs::current_path(), dir.Path() / "Pictures");
  EXPECT_EQ(Texts(dialog.DirBox()), (std::vector<std::string>{"[..]"}));
}

TEST_F(DirDlgTest, ListsAreAlphabeticalByWholeCharacters) {
  // The last literal is split because the "c" of "code" is a hex digit and would be read as part
  // of the escape before it.
  for (const char* name : {"z.jpg", "\xC3\xA9t\xC3\xA9.gif", "\xC3\x9Cn\xC3\xAF" "code.bmp"}) {
    WriteFile(name, "x");
  }
  fs::create_directory("\xC3\x89t\xC3\xA9");
  fs::create_directory("zoo");
  DirDlg dialog(nullptr);
  dialog.Setup();
  // Sorted by bytes, the accented names would follow "z.jpg", as 0xC3 is greater than "z"; here
  // they stand with e and u.
  EXPECT_EQ(Texts(dialog.FileBox()),
            (std::vector<std::string>{"A.JPG", "b.gif", "D.BMP", "\xC3\xA9t\xC3\xA9.gif",
                                      "\xC3\x9Cn\xC3\xAF" "code.bmp", "z.jpg"}));
  EXPECT_EQ(Texts(dialog.DirBox()),
            (std::vector<std::string>{"[..]", "[\xC3\x89t\xC3\xA9]", "[Summer]", "[zoo]"}));
}

TEST_F(DirDlgTest, AFolderWhoseNameIsNotUtf8CanBeEntered) {
  const std::string latin1 = "Latin\xE9";  // "Latiné" written by a Latin-1 system
  fs::create_directory(latin1);
  WriteFile(latin1 + "/caf\xE9.jpg", "x");
  DirDlg dialog(nullptr);
  dialog.Setup();
  Select(dialog.DirBox(), "[" + latin1 + "]");
  // Select does nothing without a match, so this makes sure the row kept the raw byte E9.
  ASSERT_GE(dialog.DirBox()->Selected(), 0);
  dialog.ChangeDirectory();
  EXPECT_EQ(fs::current_path(), dir.Path() / "Pictures" / latin1);
  EXPECT_EQ(Texts(dialog.FileBox()), std::vector<std::string>{"caf\xE9.jpg"});
  // The label can't show the lone byte E9, which is not valid UTF-8, and has the replacement
  // character U+FFFD in its place; the path entered keeps the byte.
  EXPECT_TRUE(QString::fromStdString(dialog.ControlText(DirDlg::kDirLabel))
                  .endsWith(QString::fromUtf8("/latin\xEF\xBF\xBD")));
}

TEST_F(DirDlgTest, HelpOpensTheTopicOfTheDialog) {
  DirDlg dialog(nullptr);
  dialog.Setup();
  dialog.Command(dlg_id::kHelp);
  ASSERT_NE(HelpWindow(), nullptr);
  // Unlike OK and Cancel, Help leaves the dialog open.
  EXPECT_FALSE(dialog.Ended());
  HelpWindow()->close();
}

}  // namespace
