/*
 * Shows one record of the address book at a time and turns button commands into moves, edits and
 * searches on it. Command acts by mode_: the first press of New or Update unlocks the boxes
 * through EnterMode, the second collects them, writes them and shows the book's current record
 * again. A search keeps its text and phase_ between presses, so the first press looks from the
 * first record and later ones behind the current one. The birthday reminder is no part of the
 * record: it is read and kept by Name, after the record itself.
 */
#include "addressbook/address_dialog.h"

#include <algorithm>
#include <array>

#include "addressbook/address_box_text.h"
#include "addressbook/address_dialog_template.h"
#include "addressbook/birthday.h"
#include "addressbook/vcard_commands.h"
#include "platform/dialogs/dialog_controls.h"
#include "platform/dialogs/dialog_edit.h"
#include "platform/system/help.h"
#include "platform/dialogs/message_box.h"
#include "resources/dialog_templates.h"

namespace {

// In the order of the table's fields, entry 0 being field number 1. BoxLimit, CollectBoxes and
// ShowRecordOf use the same index for the field widths and a record's texts, so a changed order
// here would put texts into the wrong fields.
constexpr std::array<int, kAddressFieldCount> kBoxes = {
    address_box::kName,     address_box::kAddress,   address_box::kCompany,
    address_box::kTitle,    address_box::kHomePhone, address_box::kWorkPhone,
    address_box::kFaxPhone, address_box::kEmail,     address_box::kNotes};

// The boxes of what a contact holds beyond the nine fields, each with its width.
struct MoreBox {
  int id;
  // A pointer to member lets one loop read or fill the right text of a ContactMore for each box.
  std::string ContactMore::*text;
  std::size_t width;
};
constexpr std::array<MoreBox, 3> kMoreBoxes = {{
    {address_more_box::kMobile, &ContactMore::mobile, kMobileWidth},
    {address_more_box::kBirthday, &ContactMore::birthday, kBirthdayWidth},
    {address_more_box::kEmail2, &ContactMore::email2, kEmail2Width},
}};

// Every box a record is shown in, the nine fields' first.
constexpr std::array<int, kAddressFieldCount + kMoreBoxes.size()> kAllBoxes = {
    address_box::kName,     address_box::kAddress,   address_box::kCompany,
    address_box::kTitle,    address_box::kHomePhone, address_box::kWorkPhone,
    address_box::kFaxPhone, address_box::kEmail,     address_box::kNotes,
    address_more_box::kMobile, address_more_box::kBirthday, address_more_box::kEmail2};

bool IsMultiLine(int box) { return box == address_box::kAddress || box == address_box::kNotes; }

// What a box takes: no more than its field holds and a read gives back, with each line break
// counted as the CR LF the table keeps.
TextLimit BoxLimit(int number) {
  const int box = kBoxes[std::size_t(number - 1)];
  const std::size_t width =
      std::min(kAddressFieldWidths[std::size_t(number - 1)], kAddressTextLimit);
  // In a multi-line box "ab", a break and "cd" count as 6, in a one-line box a break would count
  // as 1.
  return {int(width), IsMultiLine(box) ? 2 : 1};
}

}  // namespace

std::string SearchNote(AddressOutcome outcome, std::string_view text) {
  const std::string quoted = "\"" + std::string(text) + "\"";
  switch (outcome) {
    case AddressOutcome::kNotFound:
      return "Not found: " + quoted + ". The last record is shown.";
    case AddressOutcome::kNoFurtherRecord:
      return "No further match for " + quoted + ".";
    case AddressOutcome::kEmpty:
      return "Not found: " + quoted + ". The address book is empty.";
    // Empty after a match or a failure, which wipes the note of the step before.
    default:
      return "";
  }
}

int BoxOfField(AddressField field) { return kBoxes[std::size_t(field) - 1]; }

AddressDlg::AddressDlg(QWidget* parent, TableEngine& engine, std::string startName)
    : TemplateDialog(parent, AddressBookWithMoreTemplate()),
      engine_(engine),
      book_(engine),
      startName_(std::move(startName)) {
  for (const int box : kAllBoxes) boxEdits_.push_back(std::make_unique<TCalEdit>(*this, box));
}

AddressDlg::~AddressDlg() { Tell(book_.Close()); }

void AddressDlg::SetupWindow() {
  for (int number = 1; number <= kAddressFieldCount; ++number) {
    Edit(kBoxes[std::size_t(number - 1)])->SetTextLimit(BoxLimit(number));
  }
  for (const MoreBox& box : kMoreBoxes) Edit(box.id)->SetTextLimit({int(box.width), 1});
  if (auto* reminders = ControlAs<ComboBox>(address_more_box::kBirthdayReminder)) {
    // Index 0 means no reminder and index i the entry i - 1 of kBirthdayReminderDays;
    // ChosenReminder and ShowReminder count on this order.
    reminders->AddString(BirthdayReminderName(kNoBirthdayReminder));
    for (const int days : kBirthdayReminderDays) reminders->AddString(BirthdayReminderName(days));
    reminders->setCurrentIndex(0);
  }
  // The store is not open yet, but with readOnly true what it says it keeps makes no difference.
  SetBoxesReadOnly(true);
  SetModeButtons();
  const AddressResult opened = book_.Open();
  Tell(opened);
  if (!opened.Done()) {
    MessageBox(this, "Rolodex Database Failed", "", mb::kOk);
    EndDialog(dlg_id::kCancel);
    return;
  }
  if (!startName_.empty()) {
    // A name that is not found has its messages shown, and the dialog then falls through to the
    // first record.
    const AddressResult found = book_.GoTo(startName_);
    if (found.outcome == AddressOutcome::kFound) {
      ShowRecordOf(found);
      return;
    }
    Tell(found);
  }
  ShowRecordOf(book_.First());
}

void AddressDlg::SetModeButtons() {
  for (const ButtonState& button : ButtonsOf(mode_)) {
    EnableControl(button.id, button.enabled);
    // A null caption means the button keeps the one it shows.
    if (button.caption) SetControlText(button.id, button.caption);
  }
  for (const int id : {address_extra::kImportVCards, address_extra::kExportVCards}) {
    EnableControl(id, mode_ == AddressMode::kBrowse);
  }
}

void AddressDlg::ClearBoxes() {
  for (const int box : kAllBoxes) Edit(box)->SetText("");
  // Resets shownReminder_ as well, so a blank form whose reminder is left alone does not count as
  // changed.
  ShowReminder(kNoBirthdayReminder);
}

// The reminder is chosen only where a card is written; a search does not look at it.
// The boxes of a file beside the book that cannot be used stay read-only, and empty.
void AddressDlg::SetBoxesReadOnly(bool readOnly) {
  const AddressStore& store = book_.Store();
  for (const int box : kAllBoxes) {
    const bool more = box == address_more_box::kMobile || box == address_more_box::kBirthday ||
                      box == address_more_box::kEmail2;
    // The boxes beyond the nine fields need both: a mode that writes or searches, and a store that
    // can keep their texts.
    Edit(box)->SetReadOnly(readOnly || (more && !store.KeepsMore()));
  }
  EnableControl(address_more_box::kBirthdayReminder,
                !readOnly && mode_ != AddressMode::kSearch && store.KeepsReminders());
}

bool AddressDlg::AnyBoxChanged() const {
  for (const int box : kAllBoxes) {
    if (Edit(box)->IsModified()) return true;
  }
  // The list carries no changed mark as the boxes do, so its choice is compared with the one last
  // shown.
  return ChosenReminder() != shownReminder_;
}

void AddressDlg::ClearChangedMarks() {
  for (const int box : kAllBoxes) Edit(box)->ClearModified();
  shownReminder_ = ChosenReminder();
}

int AddressDlg::ChosenReminder() const {
  const auto* reminders = ControlAs<ComboBox>(address_more_box::kBirthdayReminder);
  const int index = reminders ? reminders->currentIndex() : 0;
  // An index of 0 or -1 (nothing selected) gives no reminder; index 2 gives entry 1 of
  // kBirthdayReminderDays.
  return index >= 1 && std::size_t(index) <= kBirthdayReminderDays.size()
             ? kBirthdayReminderDays[std::size_t(index - 1)]
             : kNoBirthdayReminder;
}

void AddressDlg::ShowReminder(int daysBefore) {
  shownReminder_ = daysBefore;
  auto* reminders = ControlAs<ComboBox>(address_more_box::kBirthdayReminder);
  if (!reminders) return;
  const auto at = std::ranges::find(kBirthdayReminderDays, daysBefore);
  reminders->setCurrentIndex(
      at == kBirthdayReminderDays.end() ? 0 : 1 + int(at - kBirthdayReminderDays.begin()));
}

// Compares with shownReminder_, so it has to run before ShowCurrentAddress or ClearChangedMarks
// sets that anew. An unchanged choice writes nothing.
void AddressDlg::KeepReminder(const std::string& name) {
  const int chosen = ChosenReminder();
  if (chosen == shownReminder_) return;
  Tell(book_.Store().KeepBirthdayReminder(name, chosen));
}

AddressRecord AddressDlg::CollectBoxes() const {
  AddressRecord record;
  for (int number = 1; number <= kAddressFieldCount; ++number) {
    const int box = kBoxes[std::size_t(number - 1)];
    record.texts[std::size_t(number - 1)] = StoredTextOfBox(Edit(box)->Text(), IsMultiLine(box));
  }
  for (const MoreBox& box : kMoreBoxes) {
    record.more.*box.text = StoredTextOfBox(Edit(box.id)->Text(), false);
  }
  // A date that can be read is stored in one form, however it was typed. The callers have passed
  // BirthdayIsADate before, so what is left as typed here is an empty box.
  if (const std::optional<Birthday> birthday = ParseBirthday(record.more.birthday)) {
    record.more.birthday = StoredBirthday(*birthday);
  }
  return record;
}

// A birthday box holding what is no date would be stored as text no calendar can read.
bool AddressDlg::BirthdayIsADate() {
  const std::string typed = StoredTextOfBox(Edit(address_more_box::kBirthday)->Text(), false);
  // Empty passes, since a contact may have no birthday.
  if (typed.empty() || ParseBirthday(typed)) return true;
  MessageBox(this, "Write the birthday as 1984-04-01, or as 04-01 without the year.", "", mb::kOk);
  Control(address_more_box::kBirthday)->setFocus();
  return false;
}

void AddressDlg::Tell(const std::vector<std::string>& messages) {
  for (const std::string& text : messages) MessageBox(this, text, "", mb::kOk);
}

void AddressDlg::Tell(const AddressResult& result) { Tell(result.messages); }

void AddressDlg::ShowRecordOf(const AddressResult& result) {
  Tell(result);
  // Cleared even when there is no record to show, so the boxes do not keep the texts of an earlier
  // one.
  ClearBoxes();
  if (!result.record) return;
  for (int number = 1; number <= kAddressFieldCount; ++number) {
    const int box = kBoxes[std::size_t(number - 1)];
    Edit(box)->SetText(
        BoxTextOfStored(result.record->texts[std::size_t(number - 1)], IsMultiLine(box)));
  }
  for (const MoreBox& box : kMoreBoxes) {
    Edit(box.id)->SetText(BoxTextOfStored(result.record->more.*box.text, false));
  }
  int reminder = kNoBirthdayReminder;
  // Reminders are looked up by Name; a record without one is shown with none.
  if (const std::string& name = (*result.record)[AddressField::kName]; !name.empty()) {
    Tell(book_.Store().ReadBirthdayReminder(name, reminder));
  }
  // This also sets shownReminder_, which AnyBoxChanged and KeepReminder compare with later.
  ShowReminder(reminder);
}

void AddressDlg::ShowCurrentAddress() { ShowRecordOf(book_.Current()); }

void AddressDlg::Command(int id) {
  using namespace address_button;
  // SetModeButtons disables the buttons that do not fit the mode, yet the mode is checked here
  // again, so a command that comes in some other way does nothing.
  const bool browse = mode_ == AddressMode::kBrowse;
  switch (id) {
    case kPrevious:
    case kNext:
      if (browse) Step(id == kNext);
      break;
    case kDelete:
      if (browse) DeleteAfterAsking();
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
      if (browse) Tell(RunVCardExport(this, engine_).messages);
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
  const AddressResult step = book_.Step(forward ? StepDirection::kNext : StepDirection::kPrevious);
  if (step.Done()) {
    ShowRecordOf(step);
  } else {
    Tell(step);  // at an end, or failed: the shown record stays
  }
}

// A contact deleted is gone for good: the user says yes to its name first.
void AddressDlg::DeleteAfterAsking() {
  // Read from the book and not from the boxes, so that the question names the record the book is
  // about to delete.
  const AddressResult current = book_.Current();
  if (current.record) {
    const std::string question = "Delete " + (*current.record)[AddressField::kName] + "?";
    if (MessageBox(this, question, "", mb::kYesNo) != kIdYes) return;
  }
  // The boxes then show the record that became current, or stay empty when none could be read.
  ShowRecordOf(book_.DeleteCurrent());
}

void AddressDlg::EnterMode(AddressMode mode, bool clearBoxes) {
  SetControlText(address_more_box::kSearchNote, "");
  // Set before the two calls below, as both read mode_: the buttons take their state from it, and
  // the reminder list stays disabled in Search.
  mode_ = mode;
  SetModeButtons();
  SetBoxesReadOnly(false);
  // New and Search start with blank boxes; Update, and a second try after a refused or busy write,
  // keep what is in them.
  if (clearBoxes) ClearBoxes();
  Control(address_box::kName)->setFocus();
}

// Leaves the boxes as they are: NewOrInsert and UpdateOrSave still collect what was typed after
// this call, and lock the boxes once the record is shown.
void AddressDlg::BackToBrowse() {
  SetControlText(address_more_box::kSearchNote, "");
  mode_ = AddressMode::kBrowse;
  SetModeButtons();
}

void AddressDlg::NewOrInsert() {
  if (mode_ == AddressMode::kBrowse) {
    EnterMode(AddressMode::kNew, true);
    return;
  }
  if (mode_ != AddressMode::kNew) return;
  // Asked before the mode ends, so a wrong date leaves New on with everything typed still in the
  // boxes.
  if (!BirthdayIsADate()) return;
  BackToBrowse();
  // With nothing typed, "Ok" adds no card and works like "Cancel".
  if (AnyBoxChanged()) {
    const AddressRecord typed = CollectBoxes();
    const AddressResult added = book_.Add(typed);
    Tell(added);
    // Only for a card that was stored, since the reminder is kept under its Name.
    if (added.Done()) KeepReminder(typed[AddressField::kName]);
    // Another program holds the table (its error is shown), or the Name is in the book already:
    // the boxes stay as typed, for another "Ok" once it lets go or the Name is changed.
    if (added.outcome == AddressOutcome::kBusy ||
        (added.outcome == AddressOutcome::kRefused &&
         added.engineResult == table_result::kKeyExists)) {
      // BackToBrowse has already ended the mode, so it is entered again, without clearing.
      EnterMode(AddressMode::kNew, false);
      return;
    }
  }
  // Any other refusal or failure comes here too, and the current record then replaces what was
  // typed.
  ShowCurrentAddress();
  SetBoxesReadOnly(true);
}

void AddressDlg::UpdateOrSave() {
  if (mode_ == AddressMode::kBrowse) {
    EnterMode(AddressMode::kUpdate, false);
    return;
  }
  if (mode_ != AddressMode::kUpdate) return;
  if (!BirthdayIsADate()) return;
  BackToBrowse();
  if (AnyBoxChanged()) {
    const AddressRecord typed = CollectBoxes();
    const AddressResult changed = book_.Change(typed);
    Tell(changed);
    if (changed.Done()) KeepReminder(typed[AddressField::kName]);
    // Only a busy table keeps the mode on. After any other outcome the boxes go back to what the
    // book holds.
    if (changed.outcome == AddressOutcome::kBusy) {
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
  // Makes the next search take a new text and begin at the first record; without it the old text
  // would be searched on.
  phase_ = SearchPhase::kFirstSearch;
  BackToBrowse();
  // Drops whatever was typed; after a search this is the record the last step left current.
  ShowCurrentAddress();
  SetBoxesReadOnly(true);
}

// "All fields" is read at every step, so ticking it between steps takes effect at the next.
AddressResult AddressDlg::Find(SearchStart start) {
  return book_.Search(searchText_,
                      IsChecked(address_extra::kAllFields) ? SearchScope::kAnyField
                                                           : SearchScope::kName,
                      start);
}

void AddressDlg::SearchStep() {
  AddressResult found;
  if (phase_ == SearchPhase::kFirstSearch) {
    // Taken from the box on the first step only: showing a match overwrites the Name box, so later
    // steps need the text kept here.
    searchText_ = StoredTextOfBox(Edit(address_box::kName)->Text(), false);
    if (searchText_.empty()) {
      MessageBox(this, "Please Enter the Name for Search", "", mb::kOk);
      // After a search in an empty book the boxes are blank and locked. The next press ends up
      // here, and this unlocks them for a new text.
      SetBoxesReadOnly(false);
      return;
    }
    SetBoxesReadOnly(true);
    found = Find(SearchStart::kFirstRecord);
    if (found.outcome == AddressOutcome::kEmpty) {
      ClearBoxes();
      SetControlText(address_more_box::kSearchNote, SearchNote(found.outcome, searchText_));
      // phase_ has not moved on, so the next press is a first search again.
      return;
    }
    // Reached after a failed or fruitless first search too, so the next press goes on from the
    // current record.
    phase_ = SearchPhase::kNextSearch;
    // SetModeButtons puts the caption "Search" back when the mode ends.
    SetControlText(address_button::kSearch, "Search Next");
  } else {
    SetBoxesReadOnly(true);
    // The record the last step left current is the starting point, so a match already shown is
    // passed over.
    found = Find(SearchStart::kAfterCurrent);
  }
  SetControlText(address_more_box::kSearchNote, SearchNote(found.outcome, searchText_));
  // A match, or the last record when nothing matched; after a failure the boxes stay.
  if (found.outcome == AddressOutcome::kFound || found.outcome == AddressOutcome::kNotFound) {
    ShowRecordOf(found);
  } else {
    Tell(found);
  }
}

// The cards go in through a store of their own; the book is then shown from its first record,
// as when the dialog opens.
void AddressDlg::ImportVCards() {
  const VCardCommandResult imported = RunVCardImport(this, engine_);
  Tell(imported.messages);
  // Nothing new came in, so the record shown stays.
  if (imported.added == 0) return;
  const AddressResult first = book_.First();
  if (first.record) ShowRecordOf(first);
}

void RunAddressBook(QWidget* parent, std::string startName) {
  // On the stack, so leaving this function runs the destructor, which closes the book once Execute
  // has returned.
  AddressDlg dialog(parent, SharedTableEngine(), std::move(startName));
  dialog.Execute();
}
