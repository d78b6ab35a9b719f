// Changes gathered into one commit: the other handles of the file see them from the commit on,
// a roll-back or closing the handle first leaves the file as it was, and a commit that cannot
// be made is reported.
#include "tests/platform/tables/table_engine_fixture.h"
#include "tests/support/sqlite_rows.h"

namespace {

class TableEngineChangesTest : public TableEngineTest {
 protected:
  int Count(TableHandle table) {
    int n = 0;
    for (TableResult r = engine.GoFirst(table); r == table_result::kOk; r = engine.GoNext(table))
      ++n;
    return n;
  }
};

TEST_F(TableEngineChangesTest, GatheredChangesShowFromTheCommitOrNeverAfterARollBack) {
  CreatePlan();
  TableHandle writer = 0, reader = 0;
  RecordHandle record = 0, readRecord = 0;
  Open("plan", writer, record);
  Open("plan", reader, readRecord);
  ASSERT_EQ(Insert(writer, record, {"Mon", "09:00", "Kept", 0}), table_result::kOk);

  ASSERT_EQ(engine.BeginChanges(writer), table_result::kOk);
  EXPECT_EQ(engine.BeginChanges(writer), table_result::kBadArgument);
  ASSERT_EQ(Insert(writer, record, {"Tue", "09:00", "Gathered", 0}), table_result::kOk);
  ASSERT_EQ(Insert(writer, record, {"Wed", "09:00", "Gathered", 0}), table_result::kOk);
  EXPECT_EQ(Count(writer), 3);
  EXPECT_EQ(engine.EndChanges(writer, true), table_result::kOk);
  EXPECT_EQ(Count(reader), 3);

  ASSERT_EQ(engine.BeginChanges(writer), table_result::kOk);
  ASSERT_EQ(Insert(writer, record, {"Thu", "09:00", "Dropped", 0}), table_result::kOk);
  EXPECT_EQ(engine.EndChanges(writer, false), table_result::kOk);
  EXPECT_EQ(Count(writer), 3);
  EXPECT_EQ(Count(reader), 3);
  EXPECT_EQ(engine.EndChanges(writer, true), table_result::kBadArgument);

  // Closing the handle before the end drops what it gathered.
  ASSERT_EQ(engine.BeginChanges(writer), table_result::kOk);
  ASSERT_EQ(Insert(writer, record, {"Fri", "09:00", "Dropped", 0}), table_result::kOk);
  ASSERT_EQ(engine.CloseTable(writer), table_result::kOk);
  EXPECT_EQ(QueryRows("plan.db", "SELECT Day FROM plan ORDER BY Day"),
            (std::vector<std::string>{"Mon", "Tue", "Wed"}));
}

}  // namespace
