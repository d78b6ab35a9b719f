#include "addressbook/address_dialog.h"

#include <algorithm>
#include <array>

#include "addressbook/address_box_text.h"
#include "addressbook/vcard_commands.h"
#include "platform/dialogs/dialog_edit.h"
#include "platform/system/help.h"
#include "platform/dialogs/message_box.h"
#include "resources/dialog_templates.h"

namespace {

constexpr std::array<int, kAddressFieldCount> kBoxes = {
    address_box::kName,     address_box::kAddress,   address_box::kCompany,
    address_box::kTitle,    address_box::kHomePhone, address_box::kWorkPhone,
    address_box::kFaxPhone, address_box::kEmail,     address_box::kNotes};

bool IsMultiLine(int box) { return box == address_box::kAddress || box == address_box::kNotes; }

// What a box takes: no more than its field holds and a read gives back, with each line break
// counted as the CR LF the table keeps.
TextLimit BoxLimit(int number) {
  const int box = kBoxes[std::size_t(number - 1)];
  const std::size_t width =
      std::min(kAddressFieldWidths[std::size_t(number - 1)], kAddressTextLimit);
  return {int(width), IsMultiLine(box) ? 2 : 1};
}

}  // namespace

int BoxOfField(AddressField field) { return kBoxes[std::size_t(field) - 1]; }

AddressDlg::AddressDlg(QWidget* parent, TableEngine& engine)
    : TemplateDialog(parent, AddressBookTemplate()), engine_(engine), store_(this, engine) {
  for (const int box : kBoxes) boxEdits_.push_back(std::make_unique<TCalEdit>(*this, box));
}

AddressDlg::~AddressDlg() { store_.CloseAddressStore(); }

void AddressDlg::SetupWindow() {
  for (int number = 1; number <= kAddressFieldCount; ++number) {
    Edit(kBoxes[std::size_t(number - 1)])->SetTextLimit(BoxLimit(number));
  }
  SetBoxesReadOnly(true);
  SetModeButtons();
  if (store_.OpenAddressStore() != 0) {
    MessageBox(this, "Rolodex Database Failed", "", mb::kOk);
    EndDialog(dlg_id::kCancel);
    return;
  }
  if (store_.GoFirstAddress() == table_result::kNoRecord) {
    ClearBoxes();
  } else {
    ShowCurrentAddress();
  }
}

void AddressDlg::SetModeButtons() {
  for (const ButtonState& button : ButtonsOf(mode_)) {
    EnableControl(button.id, button.enabled);
    if (button.caption) SetControlText(button.id, button.caption);
  }
  for (const int id : {address_extra::kImportVCards, address_extra::kExportVCards}) {
    EnableControl(id, mode_ == AddressMode::kBrowse);
  }
}

void AddressDlg::ClearBoxes() {
  for (const int box : kBoxes) Edit(box)->SetText("");
}

void AddressDlg::SetBoxesReadOnly(bool readOnly) {
  for (const int box : kBoxes) Edit(box)->SetReadOnly(readOnly);
}

bool AddressDlg::AnyBoxChanged() const {
  for (const int box : kBoxes) {
    if (Edit(box)->IsModified()) return true;
  }
  return false;
}

void AddressDlg::ClearChangedMarks() {
  for (const int box : kBoxes) Edit(box)->ClearModified();
}

AddressRecord AddressDlg::CollectBoxes() const {
  AddressRecord record;
  for (int number = 1; number <= kAddressFieldCount; ++number) {
    const int box = kBoxes[std::size_t(number - 1)];
    record.texts[std::size_t(number - 1)] = StoredTextOfBox(Edit(box)->Text(), IsMultiLine(box));
  }
  return record;
}

void AddressDlg::ShowCurrentAddress() {
  ClearBoxes();
  AddressRecord record;
  const FetchOutcome outcome = store_.FetchCurrentAddress(record);
  if (outcome != FetchOutcome::kDone && outcome != FetchOutcome::kCorrupted) return;
  for (int number = 1; number <= kAddressFieldCount; ++number) {
    const int box = kBoxes[std::size_t(number - 1)];
    Edit(box)->SetText(BoxTextOfStored(record.texts[std::size_t(number - 1)], IsMultiLine(box)));
  }
}

void AddressDlg::Command(int id) {
  using namespace address_button;
  const bool browse = mode_ == AddressMode::kBrowse;
  switch (id) {
    case kPrevious:
    case kNext:
      if (browse) Step(id == kNext);
      break;
    case kDelete:
      if (browse) {
        store_.DeleteCurrentAddress();
        ShowCurrentAddress();
      }
      break;
    case kNewOk:
      NewOrInsert();
      break;
    case kUpdateOk:
      UpdateOrSave();
      break;
    case kClose:
      CloseOrEndMode();
      break;
    case kSearch:
      if (browse) {
        EnterMode(AddressMode::kSearch, true);
      } else if (mode_ == AddressMode::kSearch) {
        SearchStep();
      }
      break;
    case kHelp:
      ShowHelpTopic(this, address_box::kHelpTopic);
      break;
    case address_extra::kImportVCards:
      if (browse) ImportVCards();
      break;
    case address_extra::kExportVCards:
      if (browse) RunVCardExport(this, engine_);
      break;
    case dlg_id::kOk:
      // Enter: the step that ends the mode, or the next search step; nothing in Browse.
      switch (mode_) {
        case AddressMode::kBrowse:
          break;
        case AddressMode::kNew:
          NewOrInsert();
          break;
        case AddressMode::kUpdate:
          UpdateOrSave();
          break;
        case AddressMode::kSearch:
          SearchStep();
          break;
      }
      break;
    case dlg_id::kCancel:
      // Escape or closing the window ends the dialog in any mode; nothing typed is kept.
      EndDialog(dlg_id::kCancel);
      break;
    default:
      break;
  }
}

void AddressDlg::Step(bool forward) {
  const TableResult result = forward ? store_.GoNextAddress() : store_.GoPreviousAddress();
  if (result == table_result::kOk) ShowCurrentAddress();
}

void AddressDlg::EnterMode(AddressMode mode, bool clearBoxes) {
  mode_ = mode;
  SetModeButtons();
  SetBoxesReadOnly(false);
  if (clearBoxes) ClearBoxes();
  Control(address_box::kName)->setFocus();
}

void AddressDlg::BackToBrowse() {
  mode_ = AddressMode::kBrowse;
  SetModeButtons();
}

void AddressDlg::NewOrInsert() {
  if (mode_ == AddressMode::kBrowse) {
    EnterMode(AddressMode::kNew, true);
    return;
  }
  if (mode_ != AddressMode::kNew) return;
  BackToBrowse();
  if (AnyBoxChanged() && store_.InsertAddress(CollectBoxes()) == kAddressStoreBusy) {
    // Another program holds the table (its error is shown): the boxes stay as typed, for
    // another "Ok" once it lets go.
    EnterMode(AddressMode::kNew, false);
    return;
  }
  ShowCurrentAddress();
  SetBoxesReadOnly(true);
}

void AddressDlg::UpdateOrSave() {
  if (mode_ == AddressMode::kBrowse) {
    EnterMode(AddressMode::kUpdate, false);
    return;
  }
  if (mode_ != AddressMode::kUpdate) return;
  BackToBrowse();
  if (AnyBoxChanged()) {
    if (store_.UpdateCurrentAddress(CollectBoxes()) == kAddressStoreBusy) {
      EnterMode(AddressMode::kUpdate, false);  // kept for another try, as in New
      return;
    }
    ClearChangedMarks();
  }
  ShowCurrentAddress();
  SetBoxesReadOnly(true);
}

void AddressDlg::CloseOrEndMode() {
  if (mode_ == AddressMode::kBrowse) {
    EndDialog(dlg_id::kCancel);
    return;
  }
  phase_ = SearchPhase::kFirstSearch;
  BackToBrowse();
  ShowCurrentAddress();
  SetBoxesReadOnly(true);
}

// "All fields" is read at every step, so ticking it between steps takes effect at the next.
SearchOutcome AddressDlg::Find(SearchStart start) {
  return IsChecked(address_extra::kAllFields) ? store_.FindAddressInAnyField(searchText_, start)
                                              : store_.FindAddressByName(searchText_, start);
}

void AddressDlg::SearchStep() {
  SearchOutcome outcome = SearchOutcome::kFailed;
  if (phase_ == SearchPhase::kFirstSearch) {
    searchText_ = StoredTextOfBox(Edit(address_box::kName)->Text(), false);
    if (searchText_.empty()) {
      MessageBox(this, "Please Enter the Name for Search", "", mb::kOk);
      SetBoxesReadOnly(false);
      return;
    }
    SetBoxesReadOnly(true);
    if (store_.GoFirstAddress() == table_result::kNoRecord) {
      ClearBoxes();
      return;
    }
    phase_ = SearchPhase::kNextSearch;
    SetControlText(address_button::kSearch, "Search Next");
    outcome = Find(SearchStart::kFirstRecord);
  } else {
    SetBoxesReadOnly(true);
    outcome = Find(SearchStart::kAfterCurrent);
    if (outcome == SearchOutcome::kNoFurtherRecord) return;
  }
  if (outcome == SearchOutcome::kFound || outcome == SearchOutcome::kNotFound) {
    ShowCurrentAddress();
  }
}

// The cards go in through a store of their own; the book is then shown from its first record,
// as when the dialog opens.
void AddressDlg::ImportVCards() {
  if (RunVCardImport(this, engine_) == 0) return;
  if (store_.GoFirstAddress() == table_result::kOk) ShowCurrentAddress();
}

void RunAddressBook(QWidget* parent) {
  AddressDlg dialog(parent);
  dialog.Execute();
}
