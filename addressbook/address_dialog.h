// The "Address Book" dialog: one address at a time in nine boxes, stepping through the book,
// adding, changing and deleting addresses, and the search by part of a name. Its eight buttons
// change captions and enabled state with the mode (Browse, New, Update, Search). It owns the
// address store from its set-up until it is destroyed.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "addressbook/address_modes.h"
#include "addressbook/address_record.h"
#include "addressbook/address_book.h"
#include "addressbook/birthday_reminder_table.h"
#include "platform/dialogs/dialog_builder.h"
#include "platform/dialogs/cal_edit.h"

namespace address_box {
inline constexpr int kName = 114;
inline constexpr int kAddress = 115;
inline constexpr int kCompany = 111;
inline constexpr int kTitle = 116;
inline constexpr int kHomePhone = 119;
inline constexpr int kWorkPhone = 109;
inline constexpr int kFaxPhone = 112;
inline constexpr int kEmail = 108;
inline constexpr int kNotes = 121;
inline constexpr int kHelpTopic = 7;
}  // namespace address_box

// Controls below the eight buttons: the search in every field and vCard files in and out.
namespace address_extra {
inline constexpr int kAllFields = 123;
inline constexpr int kImportVCards = 124;
inline constexpr int kExportVCards = 125;
}  // namespace address_extra

// The box of a table field.
int BoxOfField(AddressField field);

// The line under the boxes after a search step: what found nothing, or empty.
std::string SearchNote(AddressOutcome outcome, std::string_view text);

class AddressDlg : public TemplateDialog {
 public:
  // Opens at the record of startName when the book holds it, else at its first record.
  explicit AddressDlg(QWidget* parent, TableEngine& engine = SharedTableEngine(),
                      std::string startName = {});
  // Closes the book; a book that never opened shows "Close Rolodex: Table was not open.".
  ~AddressDlg() override;

  void Command(int id) override;

  AddressMode Mode() const { return mode_; }
  SearchPhase Phase() const { return phase_; }

 protected:
  void SetupWindow() override;

 private:
  void SetModeButtons();
  void ClearBoxes();
  void SetBoxesReadOnly(bool readOnly);
  bool AnyBoxChanged() const;
  void ClearChangedMarks();
  AddressRecord CollectBoxes() const;
  bool BirthdayIsADate();
  // The days before of the reminder chosen, kNoBirthdayReminder for "None".
  int ChosenReminder() const;
  void ShowReminder(int daysBefore);
  // The reminder chosen, kept for the Name just stored when it changed.
  void KeepReminder(const std::string& name);
  // Shows the result's messages, in order; then its record, if it read one, in the boxes.
  void Tell(const std::vector<std::string>& messages);
  void Tell(const AddressResult& result);
  void ShowRecordOf(const AddressResult& result);
  void ShowCurrentAddress();

  void Step(bool forward);
  void DeleteAfterAsking();
  void NewOrInsert();
  void UpdateOrSave();
  void CloseOrEndMode();
  void SearchStep();
  AddressResult Find(SearchStart start);
  void EnterMode(AddressMode mode, bool clearBoxes);
  void BackToBrowse();
  void ImportVCards();

  TableEngine& engine_;
  AddressBook book_;
  std::vector<std::unique_ptr<TCalEdit>> boxEdits_;
  AddressMode mode_ = AddressMode::kBrowse;
  SearchPhase phase_ = SearchPhase::kFirstSearch;
  std::string searchText_;
  std::string startName_;
  int shownReminder_ = kNoBirthdayReminder;  // as the record shown has it
};

// Runs the dialog modally over the main window and destroys it afterwards.
void RunAddressBook(QWidget* parent, std::string startName = {});
