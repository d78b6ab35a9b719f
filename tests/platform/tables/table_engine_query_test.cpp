// Table engine calls beyond the walk: the search by a text test in one query (checked against a
// walk with the same test), the last record, and changes grouped into one commit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/tables/table_engine.h"
#include "tests/platform/tables/table_engine_fixture.h"
#include "tests/support/sqlite_rows.h"

namespace {

using namespace table_result;

// Searches a table with a test on field texts and compares the result with a plain walk that
// applies the same test record by record. The query fixture opens "plan" with one handle and one
// record buffer, which the helpers share, so each helper call moves the current record and
// overwrites the buffer. Further tests pin what a failed search leaves behind, which arguments are
// refused, the step to the last record, and groups of changes that are kept or dropped. The last
// one repeats the search on a table without a key.
TextTest Holds(std::string part) {
  return [part](std::string_view text) { return text.find(part) != std::string_view::npos; };
}

class TableEngineQueryTest : public TableEngineTest {
 protected:
  void SetUp() override {
    // The base step starts the engine, so it has to run before the table can be created and
    // opened.
    TableEngineTest::SetUp();
    CreatePlan();
    Open("plan", table, record);
  }

  void Fill() {
    // Inserted out of order, so that key order and insertion order differ.
    const std::vector<std::vector<PutValue>> rows = {
        {"Tue", "09:00AM", "dentist", 0}, {"Mon", "10:00AM", "", 0},
        {"Mon", "08:00AM", "gym", 1},     {"Wed", "11:00AM", "gym and dentist", 0},
        {"Mon", "23:00PM", "Gym", 0},     {"Sat", "07:00AM", "market", 0}};
    for (const auto& row : rows) ASSERT_EQ(Insert(table, record, row), kOk);
  }

  // The keys of the records a search visits: the first match, then every next one.
  std::string Matches(const std::vector<int>& fields, const TextTest& test) {
    std::string keys;
    // A found record becomes the current one, and kNext goes on from there, so the loop needs no
    // position of its own. It stops at the first result other than kOk.
    for (TableResult r = engine.FindByTextTest(table, fields, test, SearchMode::kFirst); r == kOk;
         r = engine.FindByTextTest(table, fields, test, SearchMode::kNext)) {
      keys += Current(table, record) + "|";
    }
    return keys;
  }

  // The same visited by a walk over every record, fetching each and testing its fields.
  std::string WalkedMatches(const std::vector<int>& fields, const TextTest& test) {
    std::string keys;
    for (TableResult r = engine.GoFirst(table); r == kOk; r = engine.GoNext(table)) {
      EXPECT_EQ(engine.FetchCurrent(table, record), kOk);
      for (const int field : fields) {
        std::string text = Text(record, field);
        // Text shows a blank field as a marker; it is turned back into the empty text so that the
        // test sees the same input as in the search.
        if (text == "<blank>") text.clear();
        if (test(text)) {
          keys += Current(table, record) + "|";
          // A record counts once even if several fields match: with fields 1 and 3 and "e", both
          // "Tue" and "dentist" match in one record.
          break;
        }
      }
    }
    return keys;
  }

  TableHandle table = 0;
  RecordHandle record = 0;
};

TEST_F(TableEngineQueryTest, FindsWhatAWalkFindsInTheSameOrder) {
  Fill();
  struct Case {
    std::vector<int> fields;
    std::string part;
  };
  // The cases cover one field and two, no match at all, the empty part that each text contains,
  // and ":00", which all six times contain. "AM" in fields 2 and 3 leaves out just the record of
  // 23:00PM.
  const std::vector<Case> cases = {
      {{3}, "gym"},     {{3}, "dentist"}, {{1, 3}, "e"}, {{2, 3}, "AM"},
      {{3}, "nothing"}, {{1}, "Mon"},     {{3}, ""},     {{2}, ":00"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Matches(c.fields, Holds(c.part)), WalkedMatches(c.fields, Holds(c.part))) << c.part;
  }
  // The test is case-sensitive, so the record with the title "Gym" at Mon 23:00PM is missing here.
  EXPECT_EQ(Matches({3}, Holds("gym")), "Mon 08:00AM|Wed 11:00AM|");
  EXPECT_EQ(Matches({3}, Holds("")), "Mon 08:00AM|Mon 10:00AM|Mon 23:00PM|Sat 07:00AM|"
                                     "Tue 09:00AM|Wed 11:00AM|")
      << "a blank field is tested as the empty text";
}

TEST_F(TableEngineQueryTest, NoMatchLeavesTheCurrentRecordAndTheFoundOneIsCurrent) {
  Fill();
  const std::vector<int> title = {3};
  // Stands on the second record in key order, Mon 10:00AM, so that a search which moved to the
  // start or the end would be noticed.
  ASSERT_EQ(engine.GoFirst(table), kOk);
  ASSERT_EQ(engine.GoNext(table), kOk);
  EXPECT_EQ(engine.FindByTextTest(table, title, Holds("zzz"), SearchMode::kFirst), kNoMoreMatches);
  EXPECT_EQ(Current(table, record), "Mon 10:00AM");
  // Starts after Mon 10:00AM and passes Mon 23:00PM and Sat 07:00AM before it meets the dentist on
  // Tue.
  ASSERT_EQ(engine.FindByTextTest(table, title, Holds("dentist"), SearchMode::kNext), kOk);
  EXPECT_EQ(Current(table, record), "Tue 09:00AM");
  // The walk goes on from the record found, both ways.
  ASSERT_EQ(engine.GoNext(table), kOk);
  EXPECT_EQ(Current(table, record), "Wed 11:00AM");
  ASSERT_EQ(engine.GoPrevious(table), kOk);
  ASSERT_EQ(engine.GoPrevious(table), kOk);
  EXPECT_EQ(Current(table, record), "Sat 07:00AM");
}

TEST_F(TableEngineQueryTest, TestsThatCannotRunAreRefused) {
  Fill();
  // The table has fields 1 to 4, so 0 and 5 lie just outside the range; 4 exists but holds a
  // number, which a text test cannot take.
  const std::vector<int> none, zero = {0}, past = {5}, number = {4};
  const std::vector<int> title = {3};
  EXPECT_EQ(engine.FindByTextTest(table, none, Holds("a"), SearchMode::kFirst), kBadArgument);
  // A default-made TextTest holds no function to call, so it is refused before the search.
  EXPECT_EQ(engine.FindByTextTest(table, title, TextTest{}, SearchMode::kFirst), kBadArgument);
  EXPECT_EQ(engine.FindByTextTest(table, zero, Holds("a"), SearchMode::kFirst), kBadFieldNumber);
  EXPECT_EQ(engine.FindByTextTest(table, past, Holds("a"), SearchMode::kFirst), kBadFieldNumber);
  EXPECT_EQ(engine.FindByTextTest(table, number, Holds("a"), SearchMode::kFirst), kWrongFieldType);
  EXPECT_EQ(engine.FindByTextTest(TableHandle(999), title, Holds("a"), SearchMode::kFirst),
            kBadHandle);
}

TEST_F(TableEngineQueryTest, GoLastMakesTheLastRecordCurrent) {
  EXPECT_EQ(engine.GoLast(table), kNoRecord);
  Fill();
  ASSERT_EQ(engine.GoLast(table), kOk);
  EXPECT_EQ(Current(table, record), "Wed 11:00AM");
  // The failed step leaves the last record current, which is why the step back arrives at Tue and
  // not at Wed.
  EXPECT_EQ(engine.GoNext(table), kEndOfTable);
  ASSERT_EQ(engine.GoPrevious(table), kOk);
  EXPECT_EQ(Current(table, record), "Tue 09:00AM");
}

TEST_F(TableEngineQueryTest, GroupedChangesAreKeptOrDroppedTogether) {
  ASSERT_EQ(Insert(table, record, {"Mon", "08:00AM", "kept before", 0}), kOk);
  const std::string path = (dir.Path() / "plan.db").string();
  const char* const kAll = "SELECT Day, Time FROM plan ORDER BY Day, Time";

  ASSERT_EQ(engine.BeginChanges(table), kOk);
  // A second begin is refused but does not end the group already open; the inserts below still
  // belong to it.
  EXPECT_EQ(engine.BeginChanges(table), kBadArgument);
  ASSERT_EQ(Insert(table, record, {"Tue", "08:00AM", "", 0}), kOk);
  // The duplicate fails by itself: Tue before it and Wed after it are both in the commit.
  EXPECT_EQ(Insert(table, record, {"Mon", "08:00AM", "", 0}), kKeyExists);
  ASSERT_EQ(Insert(table, record, {"Wed", "08:00AM", "", 0}), kOk);
  // Seen through the handle at once, by others only once kept.
  EXPECT_EQ(Matches({1}, Holds("e")), "Tue 08:00AM|Wed 08:00AM|");
  // The separate SQLite reader still sees the one record stored before the group began.
  EXPECT_EQ(QueryRows(path, kAll), std::vector<std::string>{"Mon|08:00AM"});
  ASSERT_EQ(engine.EndChanges(table, true), kOk);
  EXPECT_EQ(QueryRows(path, kAll),
            (std::vector<std::string>{"Mon|08:00AM", "Tue|08:00AM", "Wed|08:00AM"}));
  // The first end closed the group, so there is none left to end.
  EXPECT_EQ(engine.EndChanges(table, true), kBadArgument);

  ASSERT_EQ(engine.BeginChanges(table), kOk);
  ASSERT_EQ(Insert(table, record, {"Sat", "08:00AM", "", 0}), kOk);
  ASSERT_EQ(engine.EndChanges(table, false), kOk);
  // The insert had made Sat current, and the roll-back removed it; Current then gives the result
  // number of the failed fetch in angle brackets.
  EXPECT_EQ(Current(table, record), "<105>") << "the dropped record is gone";
  EXPECT_EQ(Matches({1}, Holds("Sat")), "");

  // A group still open when the table closes is dropped, and the table stays usable.
  ASSERT_EQ(engine.BeginChanges(table), kOk);
  ASSERT_EQ(Insert(table, record, {"Sun", "08:00AM", "", 0}), kOk);
  ASSERT_EQ(engine.CloseTable(table), kOk);
  // The three are Mon, Tue and Wed; Sat went with the roll-back and Sun with the closing.
  EXPECT_EQ(QueryRows(path, kAll).size(), 3u);
  Open("plan", table, record);
  // The same key goes in without kKeyExists, so nothing of the dropped insert is left.
  EXPECT_EQ(Insert(table, record, {"Sun", "08:00AM", "", 0}), kOk);
}

TEST_F(TableEngineTest, ATableWithoutKeyIsSearchedInInsertionOrder) {
  TableHandle table;
  RecordHandle record;
  CreateAndOpenLog(table, record);
  for (const char* name : {"bx", "a", "b", "cx"}) ASSERT_EQ(Insert(table, record, {name, 1}), kOk);
  const std::vector<int> field = {1};
  std::string found;
  for (TableResult r = engine.FindByTextTest(table, field, Holds("b"), SearchMode::kFirst);
       r == kOk; r = engine.FindByTextTest(table, field, Holds("b"), SearchMode::kNext)) {
    found += Current(table, record, 1) + "|";
  }
  // Sorted by name, "b" would come before "bx"; the order here is the one in which they were put
  // in.
  EXPECT_EQ(found, "bx|b|");
  ASSERT_EQ(engine.GoLast(table), kOk);
  EXPECT_EQ(Current(table, record, 1), "cx");
}

}  // namespace
