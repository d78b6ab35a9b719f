// The notice of address book changes: once per committed change of the store (add, update,
// delete, an import's one commit), none for refused or dropped changes, and subscriptions that
// end, also from inside a notice.
#include "addressbook/address_changes.h"

#include <gtest/gtest.h>

#include <optional>

#include "addressbook/address_table.h"
#include "addressbook/vcard_exchange.h"
#include "platform/tables/table_engine_sqlite.h"
#include "tests/support/temp_dir.h"

namespace {

using enum AddressOutcome;

AddressRecord Person(const std::string& name, const std::string& mobile = "") {
  AddressRecord record;
  record[AddressField::kName] = name;
  record.more.mobile = mobile;
  return record;
}

// The members are built in order: the folder first, then the engine and the store, last the
// subscription whose callback counts in notices. They go in reverse, so the callback is gone
// before its counter.
class AddressChangesTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(store.OpenAddressStore().outcome, kDone); }

  ScopedTempCurrentDir dir;
  TableEngine engine;
  AddressStore store{engine};
  int notices = 0;
  AddressChangeSubscription counting = SubscribeToAddressChanges([this] { ++notices; });
};

TEST_F(AddressChangesTest, EachStoredChangeNoticesOnceAndRefusedOnesNotAtAll) {
  struct Step {
    const char* what;
    std::function<AddressOutcome(AddressStore&)> change;
    AddressOutcome outcome;
    int notices;
  };
  // The steps share one store and build on each other: the duplicate needs the first add, and the
  // delete removes the Ben of the quiet add.
  const Step steps[] = {
      {"add", [](AddressStore& s) { return s.InsertAddress(Person("Ana Lopez")).outcome; },
       kDone, 1},
      {"duplicate", [](AddressStore& s) { return s.InsertAddress(Person("Ana Lopez")).outcome; },
       kRefused, 0},
      {"empty name", [](AddressStore& s) { return s.InsertAddress(Person("")).outcome; },
       kRefused, 0},
      {"mobile only",
       [](AddressStore& s) {
         // The update works on the current record, so the key is looked up first; the delete below
         // does the same.
         s.FindAddressByKey("Ana Lopez");
         return s.UpdateCurrentAddress(Person("Ana Lopez", "0170 1")).outcome;
       },
       kDone, 1},
      {"quiet add", [](AddressStore& s) { return s.AddAddressQuietly(Person("Ben")).outcome; },
       kDone, 1},
      {"delete",
       [](AddressStore& s) {
         s.FindAddressByKey("Ben");
         return s.DeleteCurrentAddress().outcome;
       },
       kDone, 1},
  };
  for (const Step& step : steps) {
    // Set back before each step, so that a step is checked for its own notices alone.
    notices = 0;
    EXPECT_EQ(step.change(store), step.outcome) << step.what;
    EXPECT_EQ(notices, step.notices) << step.what;
  }
}

TEST_F(AddressChangesTest, AnImportNoticesOnceAfterItsCommitAndADroppedBatchNever) {
  // The -1 tells a notice that never came from one that saw no rows.
  int rowsSeenAtNotice = -1;
  const AddressChangeSubscription looking = SubscribeToAddressChanges([&] {
    int rows = 0;
    TableEngine reader;  // another connection sees only what was committed
    AddressStore other{reader};
    other.OpenAddressStore();
    // The comma counts the row and then gives true, which keeps the scan going.
    other.ScanAddresses([&rows](const AddressRecord&) { return ++rows, true; });
    rowsSeenAtNotice = rows;
  });
  const VCardImportResult imported = ImportVCards(
      store,
      "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ana\r\nEND:VCARD\r\n"
      "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ben\r\nTEL;TYPE=CELL:1\r\nEND:VCARD\r\n");
  ASSERT_EQ(imported.added, 2);
  // Two cards in one commit make one notice, and at that moment another connection reads both.
  EXPECT_EQ(notices, 1);
  EXPECT_EQ(rowsSeenAtNotice, 2);

  notices = 0;
  ASSERT_EQ(store.BeginAddressChanges().outcome, kDone);
  // Inside the batch even a stored add stays silent; ending it with false drops Cem, so no notice
  // follows.
  ASSERT_EQ(store.AddAddressQuietly(Person("Cem")).outcome, kDone);
  EXPECT_EQ(notices, 0);
  ASSERT_EQ(store.EndAddressChanges(false).outcome, kDone);
  EXPECT_EQ(notices, 0);
}

TEST_F(AddressChangesTest, AnEndedSubscriptionHearsNothingEvenWhenEndedDuringANotice) {
  int laterNotices = 0;
  // Declared before ender, whose callback empties it, and filled after, so that ender is notified
  // first.
  std::optional<AddressChangeSubscription> later;
  // The first callback ends the second before the notice reaches it.
  const AddressChangeSubscription ender = SubscribeToAddressChanges([&] { later.reset(); });
  later = SubscribeToAddressChanges([&] { ++laterNotices; });
  ASSERT_EQ(store.InsertAddress(Person("Ana")).outcome, kDone);
  EXPECT_EQ(laterNotices, 0);

  // Assigning an empty subscription ends the old one; the second add must not reach the counter.
  counting = AddressChangeSubscription();
  ASSERT_EQ(store.InsertAddress(Person("Ben")).outcome, kDone);
  EXPECT_EQ(notices, 1);  // the Ana only
}

}  // namespace
