/*
 * Browses by moving the program's own current directory rather than keeping a path of its own. A
 * move from the lists is followed by Refresh, which lists "." again and rebuilds the files, the
 * label and the drive box from wherever the program now is, so a failed move shows the old place
 * again. SetupWindow must note the starting directory before any move, because Cancel returns to
 * it.
 */
#include "app/dir_dialog.h"

#include <QString>

#include <filesystem>

#include "imaging/photo_kind.h"
#include "platform/dialogs/dialog_controls.h"
#include "platform/system/directory_listing.h"
#include "platform/system/file_system_places.h"
#include "platform/system/help.h"
#include "platform/system/name_order.h"
#include "resources/dialog_templates.h"

namespace {

std::string CurrentDirectory() {
  std::error_code ec;
  // The error code form yields an empty string on failure instead of throwing.
  return std::filesystem::current_path(ec).string();
}

}  // namespace

DirDlg::DirDlg(QWidget* parent) : TemplateDialog(parent, PhotoDirectoryTemplate()) {}

ListBox* DirDlg::DirBox() const { return ControlAs<ListBox>(kDirBox); }
ListBox* DirDlg::FileBox() const { return ControlAs<ListBox>(kFileBox); }
ComboBox* DirDlg::DriveBox() const { return ControlAs<ComboBox>(kDriveBox); }

void DirDlg::SetupWindow() {
  savedDirectory = CurrentDirectory();
  FillDirectories();
  places = FileSystemPlaces();
  // Added in the order of places, so an index in the drive box is also one into places, as
  // ChangeDrive needs.
  for (const auto& place : places) DriveBox()->addItem(QString::fromStdString(place));
  DriveBox()->setCurrentIndex(PlaceOf(places, savedDirectory));
  FillFiles();
  ShowDirectory();
}

void DirDlg::FillDirectories() {
  DirBox()->clear();
  for (const auto& entry : ListDirectoryEntries(".")) DirBox()->AddString(entry);
}

void DirDlg::FillFiles() {
  FileBox()->clear();
  for (const char* pattern : kPhotoFilePatterns) {
    for (const auto& name : ListOrdinaryFiles(pattern)) FileBox()->AddString(name);
  }
}

void DirDlg::ShowDirectory() {
  SetControlText(kDirLabel, DisplayName(CurrentDirectory()).toLower().toStdString());
}

void DirDlg::Refresh() {
  FillDirectories();
  FillFiles();
  ShowDirectory();
  // The drive box shows the place now entered, so that closing it unchanged goes nowhere.
  DriveBox()->setCurrentIndex(PlaceOf(places, CurrentDirectory()));
}

void DirDlg::ChangeDirectory() {
  const int selected = DirBox()->Selected();
  if (selected < 0) return;
  const std::string entry = DirBox()->TextAt(selected);
  // The name is the entry without its first and last characters, so "[..]" gives "..". Under three
  // characters no name would be left.
  if (entry.size() < 3) return;
  // A directory that cannot be entered leaves everything as it was.
  ::ChangeDirectory(entry.substr(1, entry.size() - 2));
  Refresh();
}

void DirDlg::ChangeDrive() {
  const int selected = DriveBox()->currentIndex();
  // The list also closes when it is dismissed; only another place than the one holding the
  // current directory is a change, as a drive keeps its current directory.
  const bool otherPlace = selected != PlaceOf(places, CurrentDirectory());
  if (otherPlace && selected >= 0 && std::size_t(selected) < places.size()) {
    ::ChangeDirectory(places[std::size_t(selected)]);
  }
  // Also run when nothing was entered, which puts the drive box back on the place still current.
  Refresh();
}

void DirDlg::Notify(int id, ControlNotification what) {
  if (id == kDirBox && what == ControlNotification::kDoubleClicked) ChangeDirectory();
  if (id == kDriveBox && what == ControlNotification::kCloseUp) ChangeDrive();
}

void DirDlg::Command(int id) {
  switch (id) {
    case dlg_id::kOk:
      // The chosen directory is already current, so nothing is left to apply.
      EndDialog(dlg_id::kOk);
      break;
    case dlg_id::kCancel:
      ::ChangeDirectory(savedDirectory);
      EndDialog(dlg_id::kCancel);
      break;
    case dlg_id::kHelp:
      ShowHelpTopic(this, kHelpContext);
      break;
    default:
      TemplateDialog::Command(id);
      break;
  }
}
