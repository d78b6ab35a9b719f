// Table engine walks: first, next and previous in key order, deleting, the searches by key and
// by field, and walks that meet changes made meanwhile.
#include <gtest/gtest.h>

#include <cstdio>

#include "platform/tables/table_engine.h"
#include "tests/platform/tables/table_engine_fixture.h"

namespace {

using namespace table_result;

// Moves through a table record by record and checks where each call leaves the current record. The
// fixture opens the empty "plan" with one handle and one buffer; tests insert records, often out
// of order, and then walk, delete or search. Position belongs to the handle, while the buffer
// carries search values in and fetched values out, so a value has to be put again once a fetch has
// overwritten it. The last test adds a second handle to change the file in the middle of a walk.
class TableEngineWalkTest : public TableEngineTest {
 protected:
  void SetUp() override {
    TableEngineTest::SetUp();
    CreatePlan();
    Open("plan", table, record);
  }

  // Keys seen walking forward from the first record, or backward from the current one.
  std::string WalkForward() {
    std::string keys;
    for (TableResult r = engine.GoFirst(table); r == kOk; r = engine.GoNext(table)) {
      keys += Current(table, record) + "|";
    }
    return keys;
  }

  static std::string Key(int i) {
    char text[16];
    // Key(7) is "k00007". The leading zeros make the order of the texts equal to the order of the
    // numbers; without them k10 would come before k2.
    std::snprintf(text, sizeof text, "k%05d", i);
    return text;
  }

  TableHandle table = 0;
  RecordHandle record = 0;
};

TEST_F(TableEngineWalkTest, AnEmptyTableHasNoCurrentRecord) {
  EXPECT_EQ(engine.GoFirst(table), kNoRecord);
  EXPECT_EQ(engine.GoNext(table), kNoRecord);
  EXPECT_EQ(engine.GoPrevious(table), kNoRecord);
  EXPECT_EQ(engine.FetchCurrent(table, record), kNoRecord);
  EXPECT_EQ(engine.DeleteCurrent(table), kNoRecord);
  // A search on an empty table reports no match, whereas the moves above report that there is no
  // record.
  EXPECT_EQ(engine.FindByField(table, record, 1, SearchMode::kFirst), kNoMoreMatches);
}

TEST_F(TableEngineWalkTest, RecordsAreWalkedInKeyOrderAndTheEndsDoNotMove) {
  for (const char* time : {"13:05PM", "00:15AM", "12:00PM", "09:00AM"}) {
    ASSERT_EQ(Insert(table, record, {"Mon", time, "", 0}), kOk);
  }
  ASSERT_EQ(Insert(table, record, {"Abc", "23:00PM", "", 0}), kOk);
  // Times are compared as text within a day, so 00:15AM comes first and 12:00PM stands before
  // 13:05PM. Abc leads because Day is the first field of the key.
  EXPECT_EQ(WalkForward(), "Abc 23:00PM|Mon 00:15AM|Mon 09:00AM|Mon 12:00PM|Mon 13:05PM|");
  // The walk has already run into the end once; asking again gives the same result and still does
  // not move.
  EXPECT_EQ(engine.GoNext(table), kEndOfTable);
  EXPECT_EQ(Current(table, record), "Mon 13:05PM");
  ASSERT_EQ(engine.GoPrevious(table), kOk);
  EXPECT_EQ(Current(table, record), "Mon 12:00PM");
  ASSERT_EQ(engine.GoFirst(table), kOk);
  EXPECT_EQ(engine.GoPrevious(table), kStartOfTable);
  EXPECT_EQ(Current(table, record), "Abc 23:00PM");
}

TEST_F(TableEngineWalkTest, DeletingMakesTheFollowingRecordCurrentOrElseThePrevious) {
  for (const char* day : {"A", "B", "C"}) ASSERT_EQ(Insert(table, record, {day, "1", "", 0}), kOk);
  ASSERT_EQ(engine.GoFirst(table), kOk);
  ASSERT_EQ(engine.GoNext(table), kOk);
  ASSERT_EQ(engine.DeleteCurrent(table), kOk);
  // C followed the deleted B. When C goes too, nothing follows it, so the handle falls back to A,
  // and after A no record is left.
  EXPECT_EQ(Current(table, record), "C 1");
  ASSERT_EQ(engine.DeleteCurrent(table), kOk);
  EXPECT_EQ(Current(table, record), "A 1");
  ASSERT_EQ(engine.DeleteCurrent(table), kOk);
  EXPECT_EQ(engine.FetchCurrent(table, record), kNoRecord);
  EXPECT_EQ(engine.GoFirst(table), kNoRecord);
}

TEST_F(TableEngineWalkTest, FindByKeyMakesTheMatchCurrentOrLeavesTheCurrentRecord) {
  for (const char* time : {"1", "2", "3"}) {
    ASSERT_EQ(Insert(table, record, {"Mon", time, "", 0}), kOk);
    ASSERT_EQ(Insert(table, record, {"Tue", time, "", 0}), kOk);
  }
  // The inserts have left a later record current, so this sets a known place away from the one
  // searched.
  ASSERT_EQ(engine.GoFirst(table), kOk);
  ASSERT_EQ(Put(record, {"Tue", "2"}), kOk);
  ASSERT_EQ(engine.FindByKey(table, record, 2, SearchMode::kFirst), kOk);
  EXPECT_EQ(Current(table, record), "Tue 2");

  ASSERT_EQ(Put(record, {"Tue", "9"}), kOk);
  EXPECT_EQ(engine.FindByKey(table, record, 2, SearchMode::kFirst), kNoMoreMatches);
  // The buffer held Tue 9 for the search; the fetch brings back Tue 2, the record that stayed
  // current.
  EXPECT_EQ(Current(table, record), "Tue 2");
  // The key has two fields, so a search on three of them is refused.
  EXPECT_EQ(engine.FindByKey(table, record, 3, SearchMode::kFirst), kBadKeyDefinition);

  // A part of the key: the records of one day in turn.
  ASSERT_EQ(Put(record, {"Mon"}), kOk);
  ASSERT_EQ(engine.FindByKey(table, record, 1, SearchMode::kFirst), kOk);
  EXPECT_EQ(Current(table, record), "Mon 1");
  ASSERT_EQ(Put(record, {"Mon"}), kOk);
  // Goes on from the current Mon 1, not from the start of the day.
  ASSERT_EQ(engine.FindByKey(table, record, 1, SearchMode::kNext), kOk);
  EXPECT_EQ(Current(table, record), "Mon 2");
}

TEST_F(TableEngineWalkTest, FindByFieldStepsThroughTheMatches) {
  for (const char* day : {"Mon", "Tue", "Wed"}) {
    for (const char* time : {"3", "1", "2"}) {
      // Only the Tue records get the title x; the six others stay blank. The times go in as 3, 1,
      // 2, so the matches below show key order.
      ASSERT_EQ(Insert(table, record, {day, time, day[0] == 'T' ? "x" : "", 0}), kOk);
    }
  }
  auto matches = [&](int field, const std::vector<PutValue>& value) {
    std::string found;
    // The loop has no end condition: the lambda returns at the first result that is not kOk, and
    // that must be kNoMoreMatches.
    for (SearchMode mode = SearchMode::kFirst;; mode = SearchMode::kNext) {
      // Current has filled the buffer with the record just found, so it is emptied and the value
      // put again before each search.
      EXPECT_EQ(engine.EmptyRecord(record), kOk);
      EXPECT_EQ(Put(record, value), kOk);
      const TableResult result = engine.FindByField(table, record, field, mode);
      if (result != kOk) {
        EXPECT_EQ(result, kNoMoreMatches);
        return found;
      }
      found += Current(table, record) + "|";
    }
  };
  EXPECT_EQ(matches(1, {"Tue"}), "Tue 1|Tue 2|Tue 3|");
  EXPECT_EQ(matches(1, {"Thu"}), "");
  // The two empty texts are there to bring x to field 3, since Put fills the fields from 1
  // upwards.
  EXPECT_EQ(matches(3, {"", "", "x"}), "Tue 1|Tue 2|Tue 3|");
  // A blank value finds the blank fields.
  EXPECT_EQ(matches(3, {"", "", ""}), "Mon 1|Mon 2|Mon 3|Wed 1|Wed 2|Wed 3|");
  EXPECT_EQ(engine.FindByField(table, record, 9, SearchMode::kFirst), kBadFieldNumber);
}

TEST_F(TableEngineWalkTest, LongWalksSeeEveryRecordOnceInBothDirections) {
  constexpr int kCount = 3000;
  // One commit for the fixture: the walks, not thousands of syncs, are what is tested.
  ASSERT_EQ(engine.BeginChanges(table), kOk);
  // Counts down from 2999 to 0, so the order of insertion is the reverse of the key order that the
  // walks must follow.
  for (int i = kCount - 1; i >= 0; --i) {
    ASSERT_EQ(Insert(table, record, {Key(i).c_str(), "t", "", i}), kOk);
  }
  ASSERT_EQ(engine.EndChanges(table, true), kOk);
  ASSERT_EQ(engine.GoFirst(table), kOk);
  // Starts at 1 because GoFirst already stands on Key(0); after the first step the record must be
  // Key(1).
  int seen = 1;
  while (engine.GoNext(table) == kOk) {
    ASSERT_EQ(Current(table, record, 1), Key(seen));
    ++seen;
  }
  EXPECT_EQ(seen, kCount);
  while (engine.GoPrevious(table) == kOk) {
    // At the turn seen is 3000 and the current record is Key(2999); one step back makes seen 2999
    // and must show Key(2998). At Key(0) seen is 1.
    --seen;
    ASSERT_EQ(Current(table, record, 1), Key(seen - 1));
  }
  EXPECT_EQ(seen, 1);
}

TEST_F(TableEngineWalkTest, AWalkSeesChangesMadeMeanwhileThroughAnyHandle) {
  // Makes the even keys 0 to 98, which leaves gaps where a record can be added during the walk.
  for (int i = 0; i < 100; i += 2)
    ASSERT_EQ(Insert(table, record, {Key(i).c_str(), "t", "", 0}), kOk);
  TableHandle other;
  RecordHandle otherRecord;
  Open("plan", other, otherRecord);

  ASSERT_EQ(engine.GoFirst(table), kOk);
  ASSERT_EQ(engine.GoNext(table), kOk);
  EXPECT_EQ(Current(table, record, 1), Key(2));
  // Through the other handle: a record after the current one appears, the next one goes, and
  // the current one changes its title.
  ASSERT_EQ(Insert(other, otherRecord, {Key(3).c_str(), "t", "", 0}), kOk);
  ASSERT_EQ(Put(otherRecord, {Key(4).c_str(), "t"}), kOk);
  ASSERT_EQ(engine.FindByKey(other, otherRecord, 2, SearchMode::kFirst), kOk);
  ASSERT_EQ(engine.DeleteCurrent(other), kOk);
  // Deleting Key(4) moved the other handle on, so it has to find Key(2) before it can update it.
  ASSERT_EQ(Put(otherRecord, {Key(2).c_str(), "t"}), kOk);
  ASSERT_EQ(engine.FindByKey(other, otherRecord, 2, SearchMode::kFirst), kOk);
  // An update writes the whole buffer, so the key is put again unchanged next to the new title.
  ASSERT_EQ(Put(otherRecord, {Key(2).c_str(), "t", "changed", 0}), kOk);
  ASSERT_EQ(engine.UpdateCurrent(other, otherRecord), kOk);

  EXPECT_EQ(Current(table, record, 3), Key(2) + " t changed");
  ASSERT_EQ(engine.GoNext(table), kOk);
  EXPECT_EQ(Current(table, record, 1), Key(3));
  ASSERT_EQ(engine.GoNext(table), kOk);
  // Key(4) was deleted after this handle had reached Key(2), and the step passes over it to
  // Key(6).
  EXPECT_EQ(Current(table, record, 1), Key(6));

  // The current record deleted elsewhere can be neither fetched nor overwritten.
  ASSERT_EQ(Put(otherRecord, {Key(6).c_str(), "t"}), kOk);
  ASSERT_EQ(engine.FindByKey(other, otherRecord, 2, SearchMode::kFirst), kOk);
  ASSERT_EQ(engine.DeleteCurrent(other), kOk);
  EXPECT_EQ(engine.FetchCurrent(table, record), kNoRecord);
  EXPECT_EQ(engine.UpdateCurrent(table, record), kNoRecord);
  // The place of the deleted record still serves as a starting point: the next key after Key(6) is
  // Key(8).
  ASSERT_EQ(engine.GoNext(table), kOk);
  EXPECT_EQ(Current(table, record, 1), Key(8));
}

}  // namespace
