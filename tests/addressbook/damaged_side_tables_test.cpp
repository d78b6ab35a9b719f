// A book whose files beside "rolodex" cannot be used (not a database, a table of other fields):
// the cards open and can be changed, what those files hold is shown empty and cannot be typed,
// the user is told once, and the files stay byte for byte as they were.
#include <gtest/gtest.h>

#include <QPushButton>

#include <filesystem>
#include <fstream>
#include <functional>

#include "addressbook/address_dialog.h"
#include "addressbook/address_dialog_template.h"
#include "addressbook/address_table.h"
#include "platform/dialogs/dialog_edit.h"
#include "platform/dialogs/message_box.h"
#include "tests/addressbook/said_messages.h"
#include "tests/support/sqlite_rows.h"
#include "tests/support/temp_dir.h"

namespace {

using Texts = std::vector<std::string>;
using enum AddressOutcome;

// Opened as binary so that nothing is translated on reading and the comparison is byte for byte.
std::string Bytes(const char* path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), {}};
}

// Replaces the file with bytes that lack the header SQLite looks for, so it fails as a database
// and not merely as a table.
void NotADatabase(const char* path) {
  std::filesystem::remove(path);
  std::ofstream(path, std::ios::binary) << std::string(8192, 'x');
}

// A table of the file's name, but not of its fields.
void TableOfOtherFields(const char* path) {
  // The healthy file already has a table of this name, and creating it a second time would fail.
  std::filesystem::remove(path);
  QueryRows(path, "CREATE TABLE rolomore(Name TEXT PRIMARY KEY, Rest TEXT)",
            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
}

AddressRecord Contact(const std::string& name, const std::string& mobile) {
  AddressRecord record;
  record[AddressField::kName] = name;
  record[AddressField::kHomePhone] = "555";
  record.more.mobile = mobile;
  return record;
}

// One way to spoil one file, with what the store must say about it and what it can still keep
// afterwards.
struct Damage {
  const char* what;
  const char* file;
  std::function<void(const char*)> make;
  const char* told;  // the start of the one message
  bool moreKept;
  bool remindersKept;
};

// Each row spoils one file and leaves the other in use, so moreKept and remindersKept are
// opposites throughout. This shows that the loss of one table does not take the other with it.
const Damage kDamages[] = {
    {"rolomore.db not a database", "rolomore.db", NotADatabase,
     "The file rolomore.db beside the address book cannot be read", false, true},
    {"rolomore.db of other fields", "rolomore.db", TableOfOtherFields,
     "The file rolomore.db beside the address book cannot be read", false, true},
    {"rolorem.db not a database", "rolorem.db", NotADatabase,
     "The file rolorem.db beside the address book cannot be read", true, false},
};

TEST(DamagedSideTables, LeaveTheCardsOpenAndWritableAndTheFileUntouched) {
  for (const Damage& damage : kDamages) {
    ScopedTempCurrentDir dir;
    TableEngine engine;
    {
      // A sound book comes first, with the mobile "600" in it, so that an empty mobile later means
      // the file was not used. The store is closed before the file is replaced underneath it.
      AddressStore healthy(engine);
      ASSERT_TRUE(healthy.OpenAddressStore().Done());
      ASSERT_TRUE(healthy.InsertAddress(Contact("Ana", "600")).Done());
      ASSERT_TRUE(healthy.CloseAddressStore().Done());
    }
    damage.make(damage.file);
    // Taken after the damage and before the store opens, so any write by the store to the spoiled
    // file would show at the end.
    const std::string before = Bytes(damage.file);

    AddressStore store(engine);
    const AddressResult opened = store.OpenAddressStore();
    // The book opens with kDone although there is a message: the spoiled file is reported, but it
    // is not a failure of the book.
    ASSERT_EQ(opened.outcome, kDone) << damage.what;
    ASSERT_EQ(opened.messages.size(), 1u) << damage.what;
    EXPECT_TRUE(opened.messages[0].starts_with(damage.told)) << opened.messages[0];
    EXPECT_EQ(store.KeepsMore(), damage.moreKept) << damage.what;
    EXPECT_EQ(store.KeepsReminders(), damage.remindersKept) << damage.what;

    SaidMessages said;
    ASSERT_EQ(said(store.GoFirstAddress()), kDone);
    AddressRecord shown;
    ASSERT_EQ(said.Fetch(store, shown), kDone) << damage.what;
    EXPECT_EQ(shown[AddressField::kName], "Ana");
    EXPECT_EQ(shown.more.mobile, damage.moreKept ? "600" : "") << damage.what;
    // The card brings a mobile even where there is no table to hold it, and it must be taken all
    // the same. The new card is current afterwards, so the update that follows changes Bo.
    ASSERT_EQ(said(store.InsertAddress(Contact("Bo", "601"))), kDone) << damage.what;
    ASSERT_EQ(said(store.UpdateCurrentAddress(Contact("Bo", "602"))), kDone) << damage.what;
    EXPECT_EQ(said(store.FindAddressInAnyField("555", SearchStart::kFirstRecord)), kFound);
    Texts names;
    // Returning true keeps the scan going to the next record.
    ASSERT_EQ(said(store.ScanAddresses([&](const AddressRecord& record) {
                names.push_back(record[AddressField::kName]);
                return true;
              })),
              kDone);
    EXPECT_EQ(names, (Texts{"Ana", "Bo"})) << damage.what;
    // Without the reminder table the call is refused, where it might have seemed to succeed and
    // kept nothing.
    EXPECT_EQ(said(store.KeepBirthdayReminder("Ana", 1)),
              store.KeepsReminders() ? kDone : kRefused);
    // Ana has a stored mobile and, in some rounds, a reminder, so deleting her would reach into
    // the side tables. With one of them spoiled the delete must still go through.
    ASSERT_EQ(said(store.FindAddressByKey("Ana")), kFound);
    ASSERT_EQ(said(store.DeleteCurrentAddress()), kDone) << damage.what;
    ASSERT_EQ(said(store.CloseAddressStore()), kDone) << damage.what;
    // The message from opening was checked apart and never given to said, so this shows that none
    // of the later calls repeats it.
    EXPECT_EQ(said.Texts(), Texts{}) << damage.what;
    EXPECT_EQ(Bytes(damage.file), before) << damage.what;
    EXPECT_EQ(QueryRows("rolodex.db", "SELECT Name FROM rolodex"), Texts{"Bo"}) << damage.what;
  }
}

TEST(DamagedSideTables, TheDialogSaysSoOnceAndKeepsTheirBoxesFromTyping) {
  ScopedTempCurrentDir dir;
  MessageBoxRecorder boxes;
  TableEngine engine;
  {
    AddressStore healthy(engine);
    ASSERT_TRUE(healthy.OpenAddressStore().Done());
    ASSERT_TRUE(healthy.InsertAddress(Contact("Ana", "600")).Done());
  }
  NotADatabase("rolomore.db");
  NotADatabase("rolorem.db");
  AddressDlg dialog(nullptr, engine);
  dialog.Setup();
  EXPECT_FALSE(dialog.Ended());
  ASSERT_EQ(boxes.Texts().size(), 2u) << "one for each file";
  EXPECT_EQ(dialog.ControlText(address_box::kName), "Ana");
  // "600" was stored before the damage; the box stays empty instead of the dialog refusing the
  // card.
  EXPECT_EQ(dialog.ControlText(address_more_box::kMobile), "");
  // The click puts the card into editing, where the boxes normally open for typing. The home phone
  // does, while those whose file cannot be used stay shut, so nothing can be typed that would be
  // lost.
  dialog.ControlAs<QPushButton>(address_button::kUpdateOk)->click();
  EXPECT_FALSE(dialog.Edit(address_box::kHomePhone)->IsReadOnly());
  EXPECT_TRUE(dialog.Edit(address_more_box::kMobile)->IsReadOnly());
  EXPECT_TRUE(dialog.Edit(address_more_box::kBirthday)->IsReadOnly());
  EXPECT_FALSE(dialog.Control(address_more_box::kBirthdayReminder)->isEnabled());
  // Moving on reads the tables again and must not bring the two messages back.
  dialog.ControlAs<QPushButton>(address_button::kNext)->click();
  EXPECT_EQ(boxes.Texts().size(), 2u) << "said once";
}

}  // namespace
