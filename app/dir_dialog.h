// The "Photo Directory" dialog: moves the program's current directory between the places of the
// file system and their subdirectories, listing the photos of each. OK leaves the chosen
// directory current; Cancel goes back to the one that was current when the dialog opened.
#pragma once

#include <string>
#include <vector>

#include "platform/dialogs/dialog_builder.h"

class ListBox;
class ComboBox;

class DirDlg : public TemplateDialog {
 public:
  static constexpr int kDirBox = 102;
  static constexpr int kFileBox = 103;
  static constexpr int kDriveBox = 104;
  static constexpr int kDirLabel = 105;
  static constexpr int kHelpContext = 10;

  explicit DirDlg(QWidget* parent);

  // The directory of the selected entry of the directory list is entered, as a double click
  // does; the place selected in the drive box, as its list closing does.
  void ChangeDirectory();
  void ChangeDrive();

  ListBox* DirBox() const;
  ListBox* FileBox() const;
  ComboBox* DriveBox() const;

  void Command(int id) override;

 protected:
  void SetupWindow() override;
  void Notify(int id, ControlNotification what) override;

 private:
  void FillDirectories();
  void FillFiles();
  void ShowDirectory();
  void Refresh();

  std::string savedDirectory;
  std::vector<std::string> places;
};
