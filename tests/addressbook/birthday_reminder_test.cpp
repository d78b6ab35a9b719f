// The birthday reminder of a contact: kept in "rolorem" under the Name, following a renamed
// contact and gone with a deleted one, and chosen in the dialog's drop-down after the other
// controls, where a card is written.
#include <gtest/gtest.h>

#include <QPushButton>

#include "addressbook/address_dialog.h"
#include "addressbook/address_dialog_template.h"
#include "addressbook/address_table.h"
#include "platform/dialogs/dialog_controls.h"
#include "platform/dialogs/dialog_edit.h"
#include "platform/dialogs/message_box.h"
#include "tests/addressbook/said_messages.h"
#include "tests/support/key_typing.h"
#include "tests/support/sqlite_rows.h"
#include "tests/support/temp_dir.h"

namespace {

using Texts = std::vector<std::string>;
using enum AddressOutcome;

// A birthday is filled in unless the caller gives another text, so the rename below, which passes
// a new Name and nothing else, leaves the birthday as it was.
AddressRecord Contact(const std::string& name, const std::string& birthday = "1986-03-14") {
  AddressRecord record;
  record[AddressField::kName] = name;
  record.more.birthday = birthday;
  return record;
}

// Reads the file itself instead of asking the store, so the tests see what was really written. The
// two columns come joined by a bar, as in "Ana Lopez|7".
Texts ReminderRows() {
  return QueryRows("rolorem.db", "SELECT Name, \"Days Before\" FROM rolorem");
}

TEST(BirthdayReminder, FollowsItsContactThroughRenameAndDeleteAndRefusesOtherLeads) {
  ScopedTempCurrentDir dir;
  TableEngine engine;
  AddressStore store(engine);
  SaidMessages said;
  ASSERT_EQ(said(store.OpenAddressStore()), kDone);
  ASSERT_EQ(said(store.InsertAddress(Contact("Ana Lopez"))), kDone);
  ASSERT_EQ(said(store.InsertAddress(Contact("Bo"))), kDone);
  ASSERT_EQ(said(store.KeepBirthdayReminder("Ana Lopez", 7)), kDone);
  ASSERT_EQ(said(store.KeepBirthdayReminder("Bo", 0)), kDone);
  // Three days is not among the leads the drop-down offers, so the call is refused and the row
  // keeps its 0. The result does not go through said, which must still be empty at the end.
  EXPECT_EQ(store.KeepBirthdayReminder("Bo", 3).outcome, kRefused);
  EXPECT_EQ(ReminderRows(), (Texts{"Ana Lopez|7", "Bo|0"}));

  // Update and delete work on the current record, so the contact has to be found first.
  ASSERT_EQ(store.FindAddressByKey("Ana Lopez").outcome, kFound);
  ASSERT_EQ(said(store.UpdateCurrentAddress(Contact("Ana Ruiz"))), kDone);
  int days = kNoBirthdayReminder;
  ASSERT_EQ(said(store.ReadBirthdayReminder("Ana Ruiz", days)), kDone);
  EXPECT_EQ(days, 7);
  // days still holds 7 from the read before, so kNoBirthdayReminder afterwards shows that a name
  // without a row resets it.
  ASSERT_EQ(said(store.ReadBirthdayReminder("Ana Lopez", days)), kDone);
  EXPECT_EQ(days, kNoBirthdayReminder);

  // The renamed contact is still current after the update, so this deletes Ana Ruiz and her
  // reminder with her. Bo's row goes in the next step, by keeping "no reminder" for him.
  ASSERT_EQ(said(store.DeleteCurrentAddress()), kDone);
  ASSERT_EQ(said(store.KeepBirthdayReminder("Bo", kNoBirthdayReminder)), kDone);
  EXPECT_EQ(ReminderRows(), Texts{});
  EXPECT_EQ(QueryRows("rolodex.db", "SELECT count(*) FROM pragma_table_info('rolodex')"),
            Texts{"9"});
  EXPECT_EQ(said.Texts(), Texts{});
}

TEST(BirthdayReminder, IsChosenInTheDialogWhereACardIsWrittenAndShownWithIt) {
  ScopedTempCurrentDir dir;
  MessageBoxRecorder boxes;
  TableEngine engine;
  using namespace address_more_box;
  auto dialog = std::make_unique<AddressDlg>(nullptr, engine);
  dialog->Setup();
  // The focus chain also holds widgets that the Tab key passes over, so the loop steps on until
  // one accepts tab focus.
  QWidget* next = dialog->Control(kEmail2)->nextInFocusChain();
  while (!(next->focusPolicy() & Qt::TabFocus)) next = next->nextInFocusChain();
  EXPECT_EQ(next, dialog->Control(kBirthdayReminder)) << "after the second e-mail in tab order";
  auto* reminder = dialog->ControlAs<ComboBox>(kBirthdayReminder);
  ASSERT_NE(reminder, nullptr);
  EXPECT_EQ((Texts{reminder->TextAt(0), reminder->TextAt(1), reminder->TextAt(2),
                   reminder->TextAt(3), reminder->TextAt(4)}),
            (Texts{"None", "On the day, 9:00 AM", "1 day before", "2 days before",
                   "1 week before"}));
  EXPECT_FALSE(reminder->isEnabled()) << "Browse";

  // The same button starts a new card on the first click and writes it on the second.
  dialog->ControlAs<QPushButton>(address_button::kNewOk)->click();
  EXPECT_TRUE(reminder->isEnabled());
  TypeText(dialog->Edit(address_box::kName)->Widget(), "Ana Lopez");
  TypeText(dialog->Edit(kBirthday)->Widget(), "1986-03-14");
  // The index is a place in the list, not a number of days: 4 is "1 week before" and is stored as
  // 7, and 2 is "1 day before" and is stored as 1.
  reminder->setCurrentIndex(4);
  dialog->ControlAs<QPushButton>(address_button::kNewOk)->click();
  EXPECT_EQ(ReminderRows(), Texts{"Ana Lopez|7"});

  // A change of the reminder alone is a change of the card.
  dialog->ControlAs<QPushButton>(address_button::kUpdateOk)->click();
  reminder->setCurrentIndex(2);
  dialog->ControlAs<QPushButton>(address_button::kUpdateOk)->click();
  EXPECT_EQ(ReminderRows(), Texts{"Ana Lopez|1"});

  dialog->ControlAs<QPushButton>(address_button::kSearch)->click();
  EXPECT_FALSE(reminder->isEnabled()) << "a search does not look at it";
  EXPECT_EQ(reminder->currentIndex(), 0);
  // The first dialog is gone before the second is built, so the index 2 found there can come only
  // from the tables.
  dialog.reset();

  dialog = std::make_unique<AddressDlg>(nullptr, engine);
  dialog->Setup();
  EXPECT_EQ(dialog->ControlAs<ComboBox>(kBirthdayReminder)->currentIndex(), 2);
  EXPECT_EQ(boxes.Texts(), Texts{});
}

}  // namespace
