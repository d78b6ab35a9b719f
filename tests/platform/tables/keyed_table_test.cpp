// Opening a keyed table: made with its key on the first run, only opened later, and a file that
// cannot be read kept as it is.
#include "platform/tables/keyed_table.h"

#include <gtest/gtest.h>

#include <array>

#include "tests/support/sqlite_rows.h"
#include "tests/support/temp_dir.h"

namespace {

using Texts = std::vector<std::string>;

// Runs OpenKeyedTable in a fresh current directory with an engine that the fixture does not start,
// so no test step here starts it before the call. One test opens the same table twice and reads
// the file with SQL around the second opening; the other first puts bytes there that are no
// database. Both use the shape below and check the file as well as the results.
constexpr std::array<std::string_view, 3> kNames = {"Day", "Time", "Title"};
constexpr std::array<std::string_view, 3> kTypes = {"A10", "A8", "A20"};
// The 2 is the number of leading fields in the key, which gives Day and Time; the pk values read
// back below are 1, 2 and, for Title, 0.
constexpr KeyedTableShape kPlan{"plan", kNames, kTypes, 2};

class KeyedTableTest : public ::testing::Test {
 protected:
  ScopedTempCurrentDir dir;
  TableEngine engine;
};

TEST_F(KeyedTableTest, TheFirstOpeningMakesTheTableWithItsKeyAndLaterOnesKeepItsRecords) {
  {
    const KeyedTableOpening first = OpenKeyedTable(engine, kPlan);
    ASSERT_TRUE(first.Opened());
    EXPECT_EQ(first.existsCheck, table_result::kOk);
    ASSERT_EQ(engine.PutText(first.record, 1, "Monday"), table_result::kOk);
    ASSERT_EQ(engine.PutText(first.record, 2, "09:00"), table_result::kOk);
    ASSERT_EQ(engine.InsertRecord(first.table, first.record), table_result::kOk);
    // The buffer still holds Monday 09:00, so this repeats the key, and the refusal shows that the
    // key is enforced.
    EXPECT_EQ(engine.InsertRecord(first.table, first.record), table_result::kKeyExists);
    engine.CloseTable(first.table);
  }
  EXPECT_EQ(QueryRows("plan.db", "SELECT name, type, pk FROM pragma_table_info('plan')"),
            (Texts{"Day|TEXT(10)|1", "Time|TEXT(8)|2", "Title|TEXT(20)|0"}));
  const KeyedTableOpening again = OpenKeyedTable(engine, kPlan);
  ASSERT_TRUE(again.Opened()) << "a second start of the engine is no failure";
  EXPECT_EQ(QueryRows("plan.db", "SELECT Day, Time FROM plan"), Texts{"Monday|09:00"});
  EXPECT_EQ(engine.CloseTable(again.table), table_result::kOk);
}

TEST_F(KeyedTableTest, AnUnreadableFileFailsTheOpeningAndIsNeverMadeAgain) {
  WriteFile("plan.db", std::string(4096, 'x'));
  const KeyedTableOpening opening = OpenKeyedTable(engine, kPlan);
  EXPECT_FALSE(opening.Opened());
  EXPECT_EQ(opening.existsCheck, table_result::kNotADatabase);
  EXPECT_EQ(opening.result, table_result::kNotADatabase);
  EXPECT_EQ(ReadFile("plan.db"), std::string(4096, 'x'));
}

}  // namespace
