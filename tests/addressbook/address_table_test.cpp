// The address store: first use, the write order and its refusals, duplicates, walking and
// deleting in Name order, the search by name, and failures of the file and the engine.
#include "addressbook/address_table.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "platform/tables/table_engine_sqlite.h"
#include "tests/addressbook/said_messages.h"
#include "tests/support/sqlite_rows.h"
#include "tests/support/temp_dir.h"

namespace {

using Texts = std::vector<std::string>;
using table_result::kEndOfTable;
using table_result::kNoRecord;
using table_result::kOk;
using table_result::kStartOfTable;
using enum AddressOutcome;

// Looks into the file through SQLite directly, beside the store, so a test sees what was really
// written. It opens for writing as well, because one test changes a record this way.
std::vector<std::string> Query(const char* sql) {
  return QueryRows("rolodex.db", sql, SQLITE_OPEN_READWRITE);
}

AddressRecord Person(const std::string& name, const std::string& phone = "") {
  AddressRecord record;
  record[AddressField::kName] = name;
  record[AddressField::kHomePhone] = phone;
  return record;
}

// Opens the store on a new table in a temporary current directory. The members are built in the
// order they are declared: the directory before the engine, and the engine before the store that
// uses it.
class AddressStoreTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(boxes(store.OpenAddressStore()), kDone); }

  std::string CurrentName() {
    AddressRecord record;
    const AddressOutcome outcome = boxes.Fetch(store, record);
    return outcome == kDone ? record[AddressField::kName] : "<none>";
  }

  void Add(std::initializer_list<const char*> names) {
    for (const char* name : names) {
      // A failed ASSERT leaves this helper but not the test that called it.
      ASSERT_EQ(boxes(store.InsertAddress(Person(name))), kDone) << name;
    }
  }

  ScopedTempCurrentDir dir;
  SaidMessages boxes;
  TableEngine engine;
  AddressStore store{engine};
};

TEST_F(AddressStoreTest, FirstUseCreatesAnEmptyTableOfNineFieldsKeyedOnName) {
  EXPECT_EQ(
      Query("SELECT name, type, pk FROM pragma_table_info('rolodex')"),
      (Texts{"Name|TEXT(80)|1", "Address|TEXT(100)|0", "Company|TEXT(25)|0", "Title|TEXT(15)|0",
             "Home Phone Number|TEXT(35)|0", "Work Phone Number|TEXT(35)|0",
             "Fax Phone Number|TEXT(35)|0", "Email|TEXT(35)|0", "Notes|TEXT(255)|0"}));
  EXPECT_EQ(boxes(store.GoFirstAddress()), kEmpty);
  // On an empty table a step gives kNoRecord, not the start or end of the table as it does at
  // either end of a filled one.
  EXPECT_EQ(store.GoNextAddress().engineResult, kNoRecord);
  EXPECT_EQ(store.GoPreviousAddress().engineResult, kNoRecord);
  AddressRecord record;
  EXPECT_EQ(boxes.Fetch(store, record), kEmpty);
  EXPECT_EQ(boxes.Texts(), Texts{});

  // There is no current record to update, so the user is sent to the New button and the table
  // stays empty.
  EXPECT_EQ(boxes(store.UpdateCurrentAddress(Person("Smith"))), kRefused);
  EXPECT_EQ(boxes.Texts(), Texts{"Click on New Button to add record"});
  EXPECT_EQ(Query("SELECT count(*) FROM rolodex"), Texts{"0"});
}

TEST_F(AddressStoreTest, RecordsRoundTripWithBlankFieldsAndLineBreaks) {
  AddressRecord full;
  for (int i = 0; i < kAddressFieldCount; ++i) full.texts[std::size_t(i)] = "f" + std::to_string(i);
  full[AddressField::kAddress] = "1 Main Street\r\nSpringfield";
  // 254 characters is the most a box text is cut to, and it must come back whole.
  full[AddressField::kNotes] = std::string(254, 'n');
  ASSERT_EQ(boxes(store.InsertAddress(full)), kDone);
  ASSERT_EQ(boxes(store.InsertAddress(Person("Lone"))), kDone);
  // Blank fields are stored as NULL, yet they read back as empty strings, as the comparison with
  // Person("Lone") below shows.
  EXPECT_EQ(Query("SELECT Company, Notes FROM rolodex WHERE Name = 'Lone'"), Texts{"NULL|NULL"});

  // "Lone" comes first although the other name starts with f: capitals sort before small letters
  // in the Name order.
  ASSERT_EQ(boxes(store.GoFirstAddress()), kDone);
  AddressRecord read;
  ASSERT_EQ(boxes.Fetch(store, read), kDone);
  EXPECT_EQ(read, Person("Lone"));
  ASSERT_EQ(boxes(store.GoNextAddress()), kDone);
  ASSERT_EQ(boxes.Fetch(store, read), kDone);
  EXPECT_EQ(read, full);
  EXPECT_EQ(boxes.Texts(), Texts{});
}

TEST_F(AddressStoreTest, TheNameIsWrittenFirstAndAnEmptyNameIsRefused) {
  AddressRecord before;
  // Every field gets a known text, so what a later refused or failed write has touched can be read
  // back field by field.
  for (int i = 0; i < kAddressFieldCount; ++i) before.texts[std::size_t(i)] = "old";
  ASSERT_EQ(boxes(store.PutAddressRecord(before)), kDone);

  // The phone is there to show that the refusal comes before the other fields are written.
  AddressRecord phoneOnly = Person("", "555-1234");
  EXPECT_EQ(boxes(store.PutAddressRecord(phoneOnly)), kRefused);
  EXPECT_EQ(boxes.Texts(), Texts{"Name Field Empty"});
  std::string text;
  ASSERT_EQ(boxes(store.ReadAddressField(AddressField::kHomePhone, text)), kDone);
  EXPECT_EQ(text, "old") << "nothing after the Name is written";

  // A Title wider than its field stops the writing there: Email, the phones and Company are
  // written before it, Address and Notes are not.
  boxes.Clear();
  AddressRecord wide;
  for (int i = 0; i < kAddressFieldCount; ++i) wide.texts[std::size_t(i)] = "new";
  // The Title field holds 15 characters, so 16 is one too many.
  wide[AddressField::kTitle] = std::string(16, 't');
  EXPECT_EQ(boxes(store.PutAddressRecord(wide)), kFailed);
  EXPECT_EQ(boxes.Texts(), Texts{"Address Database Error : 9"});
  // Fields still "old" were never reached, which shows where the writing stopped. The Title itself
  // keeps its old text too and is not cut to fit.
  for (const auto& [field, expected] : {std::pair{AddressField::kEmail, "new"},
                                       {AddressField::kCompany, "new"},
                                       {AddressField::kHomePhone, "new"},
                                       {AddressField::kTitle, "old"},
                                       {AddressField::kAddress, "old"},
                                       {AddressField::kNotes, "old"}}) {
    ASSERT_EQ(boxes(store.ReadAddressField(field, text)), kDone);
    EXPECT_EQ(text, expected) << int(field);
  }
}

TEST_F(AddressStoreTest, ADuplicateNameIsRefusedAndTheTableIsUnchanged) {
  ASSERT_EQ(boxes(store.InsertAddress(Person("Smith", "1"))), kDone);
  EXPECT_EQ(boxes(store.InsertAddress(Person("Smith", "2"))), kRefused);
  EXPECT_EQ(boxes.Texts(), Texts{"Duplicate records in the database"});
  // The phone is still "1", so the refused insert did not overwrite the first Smith.
  EXPECT_EQ(Query("SELECT Name, \"Home Phone Number\" FROM rolodex"), Texts{"Smith|1"});

  // The insert leaves Jones as the current record, so the update below tries to rename Jones to
  // Smith and meets the existing key.
  ASSERT_EQ(boxes(store.InsertAddress(Person("Jones"))), kDone);
  // Empties the list, so the text checked below can come from the update alone.
  boxes.Clear();
  EXPECT_EQ(boxes(store.UpdateCurrentAddress(Person("Smith"))), kRefused);
  EXPECT_EQ(boxes.Texts(), Texts{"Duplicate records in the database"});
}

TEST_F(AddressStoreTest, RecordsAreWalkedByNameAndDeletingShowsTheNext) {
  Add({"Smith", "Baker", "MITCHELL", "Carter"});
  ASSERT_EQ(boxes(store.GoFirstAddress()), kDone);
  Texts walked = {CurrentName()};
  while (boxes(store.GoNextAddress()) == kDone) walked.push_back(CurrentName());
  EXPECT_EQ(walked, (Texts{"Baker", "Carter", "MITCHELL", "Smith"}));
  // Stepping past the end leaves the position alone: Smith is still current.
  EXPECT_EQ(store.GoNextAddress().engineResult, kEndOfTable);
  EXPECT_EQ(CurrentName(), "Smith");

  ASSERT_EQ(boxes(store.GoFirstAddress()), kDone);
  EXPECT_EQ(store.GoPreviousAddress().engineResult, kStartOfTable);
  // The refused step back stayed on Baker, so this one reaches Carter, which is then deleted, and
  // MITCHELL takes its place.
  ASSERT_EQ(boxes(store.GoNextAddress()), kDone);
  EXPECT_EQ(boxes(store.DeleteCurrentAddress()), kDone);
  EXPECT_EQ(CurrentName(), "MITCHELL");
  // Moves to Smith, the last record, so this deletion has no next record to show and falls back to
  // MITCHELL.
  ASSERT_EQ(boxes(store.GoNextAddress()), kDone);
  EXPECT_EQ(boxes(store.DeleteCurrentAddress()), kDone);
  EXPECT_EQ(CurrentName(), "MITCHELL") << "the last deleted: the one before it";
  // Baker and MITCHELL are left. Deleting the very last record still counts as done; the empty
  // table shows up in the fetch after it.
  for (int i = 0; i < 2; ++i) EXPECT_EQ(boxes(store.DeleteCurrentAddress()), kDone);
  AddressRecord record;
  EXPECT_EQ(boxes.Fetch(store, record), kEmpty);
  EXPECT_EQ(boxes.Texts(), Texts{});
}

TEST_F(AddressStoreTest, SearchingMitFindsSmithAndMitchellThenEndsOnTheLastRecord) {
  Add({"Smith", "Baker", "MITCHELL", "Young", "Adams"});
  ASSERT_EQ(boxes(store.GoFirstAddress()), kDone);
  // In Name order the table is Adams, Baker, MITCHELL, Smith, Young, so MITCHELL comes before
  // Smith whatever order they were added in.
  EXPECT_EQ(boxes(store.FindAddressByName("mit", SearchStart::kFirstRecord)), kFound);
  EXPECT_EQ(CurrentName(), "MITCHELL");
  EXPECT_EQ(boxes(store.FindAddressByName("mit", SearchStart::kAfterCurrent)), kFound);
  EXPECT_EQ(CurrentName(), "Smith");
  // After Smith the search still walks over Young without a match, and stays there. That is
  // kNotFound, while the next call starts on the last record and gives kNoFurtherRecord.
  EXPECT_EQ(boxes(store.FindAddressByName("mit", SearchStart::kAfterCurrent)), kNotFound);
  EXPECT_EQ(CurrentName(), "Young");
  EXPECT_EQ(boxes(store.FindAddressByName("mit", SearchStart::kAfterCurrent)), kNoFurtherRecord);
  EXPECT_EQ(CurrentName(), "Young");

  ASSERT_EQ(boxes(store.GoFirstAddress()), kDone);
  EXPECT_EQ(boxes(store.FindAddressByName("zzz", SearchStart::kFirstRecord)), kNotFound);
  EXPECT_EQ(CurrentName(), "Young");
  EXPECT_EQ(boxes.Texts(), Texts{});
}

TEST_F(AddressStoreTest, ARecordWithAnUnreadableFieldGivesTheRestAndCorrupted) {
  ASSERT_EQ(boxes(store.InsertAddress(Person("Smith", "555"))), kDone);
  // Another program wrote a note longer than the read buffer.
  Query("UPDATE rolodex SET Notes = printf('%.255c', 'n')");
  // Goes to the record again, so that the fetch meets the note changed behind the store's back.
  ASSERT_EQ(boxes(store.GoFirstAddress()), kDone);
  AddressRecord record;
  EXPECT_EQ(boxes.Fetch(store, record), kCorrupted);
  // The name and phone arrive although the fetch reports kCorrupted; the unreadable note is left
  // empty.
  EXPECT_EQ(record, Person("Smith", "555"));
  // Two messages for one fetch: the engine's error for the field, then the one about the record as
  // a whole.
  EXPECT_EQ(boxes.Texts(), (Texts{"Address Database Error : 10", "Address Database corrupted"}));
}

TEST_F(AddressStoreTest, AnInsertTheEngineCannotMakeIsReportedAndABusyOneWorthAnotherTry) {
  SqliteDatabase other;
  ASSERT_EQ(OpenSqliteFile("rolodex.db", SQLITE_OPEN_READWRITE, other), kOk);
  // A second connection takes the write lock and keeps it until other is destroyed at the end of
  // the test, so the insert cannot get through.
  ASSERT_EQ(ExecuteSql(other.get(), "BEGIN EXCLUSIVE"), kOk);
  // kBusy is kept apart from kFailed, so a caller can tell a passing lock from a lasting error.
  EXPECT_EQ(boxes(store.InsertAddress(Person("Smith"))), kBusy);
  EXPECT_EQ(boxes.Texts(), Texts{"Address Database Error : 18"});
}

// The schedule starts the engine first as a rule; the address store's start then gives 82.
TEST(AddressStoreOpening, TheScheduleHavingStartedTheEngineCountsAsSuccess) {
  ScopedTempCurrentDir dir;
  SaidMessages boxes;
  TableEngine engine;
  ASSERT_EQ(engine.Start("Solven", 0), kOk);
  AddressStore store(engine);
  EXPECT_EQ(boxes(store.OpenAddressStore()), kDone);
  EXPECT_EQ(boxes(store.CloseAddressStore()), kDone);
  // A second close fails and says so, while the first one above said nothing.
  EXPECT_EQ(boxes(store.CloseAddressStore()), kFailed);
  EXPECT_EQ(boxes.Texts(), Texts{"Close Rolodex: Table was not open."});
  EXPECT_TRUE(std::filesystem::exists("rolodex.db"));
}

TEST(AddressStoreOpening, AGarbageFileFailsTheOpeningAndTheStoreStaysClosed) {
  ScopedTempCurrentDir dir;
  SaidMessages boxes;
  TableEngine engine;
  // 2048 letters do not begin with the header of an SQLite file, so the engine cannot take it for
  // a database.
  WriteFile("rolodex.db", std::string(2048, 'r'));
  AddressStore store(engine);
  EXPECT_EQ(boxes(store.OpenAddressStore()), kFailed);
  // The failed opening leaves nothing to close, which accounts for the third message; the two
  // before it come from the opening.
  EXPECT_EQ(boxes(store.CloseAddressStore()), kFailed);
  EXPECT_EQ(boxes.Texts(), (Texts{"Address Database Error : 15", "Address Database Error : 15",
                                  "Close Rolodex: Table was not open."}));
  // The opening must not replace a file it cannot read: the bytes are still there.
  EXPECT_EQ(ReadFile("rolodex.db"), std::string(2048, 'r'));
}

}  // namespace
