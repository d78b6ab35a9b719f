// The schedule store: first-run creation, entry round trips, the date search, duplicates,
// and the results of its failures, which it answers without showing anything.
#include "schedule/schedule_table.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include "platform/dialogs/message_box.h"
#include "platform/tables/table_engine_sqlite.h"
#include "schedule/calendar_date.h"
#include "tests/support/sqlite_rows.h"
#include "tests/support/temp_dir.h"

namespace {

using Texts = std::vector<std::string>;

// Reads the file by SQL, past the store under test, so a test sees what was really written.
// Columns are joined with a bar and a null reads as NULL.
std::vector<std::string> Query(const char* sql) { return QueryRows("schedule.db", sql); }

class ScheduleTableTest : public ::testing::Test {
 protected:
  ScheduleEntry Entry(const std::string& date, const std::string& time, const std::string& title,
                      const std::string& note = "", int alarm = 0) {
    return {date, time, title, note, alarm};
  }

  // The entries of one day as FindDate and ReadCurrentEntry give them, "time title" each.
  Texts Day(ScheduleTable& store, const std::string& date) {
    // The first FindDate, with next false, starts the search, and the later ones go on from the
    // current record. Any result but kOk ends the walk, so a day without records gives an empty
    // list.
    Texts found;
    for (bool next = false; store.FindDate(date, next) == table_result::kOk; next = true) {
      ScheduleEntry entry;
      EXPECT_EQ(store.ReadCurrentEntry(entry), 0);
      found.push_back(entry.time + " " + entry.title);
    }
    return found;
  }

  // The stores open schedule.db in the current folder, so the temporary folder must be in place
  // before the engine and is removed after it.
  ScopedTempCurrentDir dir;
  MessageBoxRecorder boxes;
  TableEngine engine;
};

TEST_F(ScheduleTableTest, FirstRunCreatesTheTableAndLaterRunsOpenIt) {
  {
    // The block destroys the first store before the second one opens the same file, as a later run
    // would.
    ScheduleTable store(engine);
    ASSERT_EQ(store.OpenStore(), 0);
    EXPECT_TRUE(store.IsOpen());
    EXPECT_EQ(store.InsertEntry(Entry("March 7, 1996", "09:05AM", "Dentist", "", 1)), 0);
    EXPECT_EQ(store.CloseStore(), 0);
  }
  // The last number is the column's place in the primary key: Date is first and Time second. Alarm
  // stands before Note here, the reverse of their order in ScheduleEntry.
  EXPECT_EQ(Query("SELECT name, type, pk FROM pragma_table_info('schedule')"),
            (Texts{"Date|TEXT(20)|1", "Time|TEXT(20)|2", "Title|TEXT(80)|0", "Alarm|INTEGER|0",
                   "Note|TEXT(255)|0"}));
  ScheduleTable store(engine);
  ASSERT_EQ(store.OpenStore(), 0) << "a repeated start (82) counts as success";
  EXPECT_EQ(Day(store, "March 7, 1996"), Texts{"09:05AM Dentist"});
  EXPECT_EQ(store.CloseStore(), 0);
  EXPECT_EQ(boxes.Texts(), Texts{});
}

TEST_F(ScheduleTableTest, EntriesRoundTripWithBlankTitleAndNote) {
  ScheduleTable store(engine);
  ASSERT_EQ(store.OpenStore(), 0);
  // 79 characters is the longest title the store accepts. The note has 18 characters, line break
  // included, plus 200, which stays below the refused length of 255.
  const ScheduleEntry full = Entry("September 30, 1996", "21:30PM", std::string(79, 't'),
                                   "line one\r\nline two" + std::string(200, 'n'), 1);
  const ScheduleEntry bare = Entry("September 30, 1996", "00:15AM", "", "", 0);
  ASSERT_EQ(store.InsertEntry(full), 0);
  ASSERT_EQ(store.InsertEntry(bare), 0);
  // Blank texts are stored as NULL, and the loop below checks that they come back as empty
  // strings.
  EXPECT_EQ(Query("SELECT Time, Title, Note, Alarm FROM schedule WHERE Time = '00:15AM'"),
            Texts{"00:15AM|NULL|NULL|0"});

  for (const ScheduleEntry& expected : {bare, full}) {
    ASSERT_EQ(store.FindEntryByKey(expected.date, expected.time), 0);
    ASSERT_EQ(store.FetchCurrentEntry(), 0);
    // The entry starts with values found in neither record, so a field that ReadCurrentEntry left
    // untouched, such as a blank title or an alarm of 0, would show up as a difference.
    ScheduleEntry read = Entry("x", "x", "x", "x", 7);
    ASSERT_EQ(store.ReadCurrentEntry(read), 0);
    EXPECT_EQ(read, expected);
  }
  EXPECT_EQ(boxes.Texts(), Texts{});
}

TEST_F(ScheduleTableTest, DatesAreMatchedAsExactTextInTimeOrder) {
  ScheduleTable store(engine);
  ASSERT_EQ(store.OpenStore(), 0);
  const std::string day = FormatDateText({1996, 7, 3});
  // The times go in out of order. Their hours run from 00 to 23 with two digits, so sorting them
  // as text also sorts them by time, and 13:05PM follows 12:00PM.
  for (const char* time : {"13:05PM", "00:15AM", "09:00AM", "12:00PM"}) {
    ASSERT_EQ(store.InsertEntry(Entry(day, time, "a")), 0);
  }
  // The same day written with a padded 07 is a different text, so it forms a day of its own and
  // must not appear under the unpadded date.
  ASSERT_EQ(store.InsertEntry(Entry("March 07, 1996", "10:00AM", "padded")), 0);
  ASSERT_EQ(store.InsertEntry(Entry("March 17, 1996", "10:00AM", "other")), 0);

  EXPECT_EQ(Day(store, day), (Texts{"00:15AM a", "09:00AM a", "12:00PM a", "13:05PM a"}));
  EXPECT_EQ(Day(store, "March 07, 1996"), Texts{"10:00AM padded"});
  EXPECT_EQ(Day(store, "March 8, 1996"), Texts{});
  EXPECT_EQ(boxes.Texts(), Texts{}) << "a day without records shows no message";
}

TEST_F(ScheduleTableTest, ADuplicateEntryIsRefusedAndTheTableIsUnchanged) {
  ScheduleTable store(engine);
  ASSERT_EQ(store.OpenStore(), 0);
  ASSERT_EQ(store.InsertEntry(Entry("March 7, 1996", "09:00AM", "first", "n", 1)), 0);
  // The second entry differs in title, note and alarm, but its date and time match the first. The
  // insert must fail without overwriting anything.
  EXPECT_EQ(store.InsertEntry(Entry("March 7, 1996", "09:00AM", "second")),
            table_result::kKeyExists);
  EXPECT_EQ(Query("SELECT * FROM schedule"), Texts{"March 7, 1996|09:00AM|first|1|n"});
}

TEST_F(ScheduleTableTest, UpdatingAndDeletingByKey) {
  ScheduleTable store(engine);
  ASSERT_EQ(store.OpenStore(), 0);
  ASSERT_EQ(store.InsertEntry(Entry("May 1, 2024", "09:00AM", "a")), 0);
  ASSERT_EQ(store.InsertEntry(Entry("May 1, 2024", "10:00AM", "b")), 0);
  // UpdateCurrentEntry writes to the record found last, so this search has to come right before
  // it.
  ASSERT_EQ(store.FindEntryByKey("May 1, 2024", "09:00AM"), 0);
  // The update changes the key too: the record moves from 09:00AM to 11:00AM, and the old key then
  // finds nothing.
  ASSERT_EQ(store.UpdateCurrentEntry(Entry("May 1, 2024", "11:00AM", "a2", "", 1)), 0);
  EXPECT_EQ(store.FindEntryByKey("May 1, 2024", "09:00AM"), table_result::kNoMoreMatches);

  store.DeleteEntryRecord("May 1, 2024", "10:00AM");
  // No record has this key. Deleting it must leave the others alone and show no message.
  store.DeleteEntryRecord("May 1, 2024", "08:00AM");
  EXPECT_EQ(Day(store, "May 1, 2024"), Texts{"11:00AM a2"});
  EXPECT_EQ(boxes.Texts(), Texts{});
}

TEST_F(ScheduleTableTest, TextsThatWouldNotReadBackAreRefused) {
  ScheduleTable store(engine);
  ASSERT_EQ(store.OpenStore(), 0);
  // A text as long as its column's declared size is already refused: 80 for the title, 255 for the
  // note. The count of 0 shows that nothing was stored in a shortened form.
  EXPECT_EQ(store.InsertEntry(Entry("May 1, 2024", "09:00AM", std::string(80, 't'))),
            table_result::kTextTooLong);
  EXPECT_EQ(store.InsertEntry(Entry("May 1, 2024", "09:00AM", "t", std::string(255, 'n'))),
            table_result::kTextTooLong);
  EXPECT_EQ(Query("SELECT count(*) FROM schedule"), Texts{"0"});
}

TEST_F(ScheduleTableTest, TextLengthsCountCharacters) {
  ScheduleTable store(engine);
  ASSERT_EQ(store.OpenStore(), 0);
  std::string title;
  // This letter takes two bytes in UTF-8, so the title has 79 characters but 158 bytes. A limit
  // counted in bytes would refuse it; one more letter makes 80 characters and is refused.
  for (int i = 0; i < 79; ++i) title += "ж";
  ASSERT_EQ(store.InsertEntry(Entry("May 1, 2024", "09:00AM", title)), 0);
  EXPECT_EQ(Day(store, "May 1, 2024"), Texts{"09:00AM " + title});
  EXPECT_EQ(store.InsertEntry(Entry("May 1, 2024", "10:00AM", title + "ж")),
            table_result::kTextTooLong);
}

TEST_F(ScheduleTableTest, AGarbageFileFailsTheOpeningWithItsErrorAndIsKept) {
  WriteFile("schedule.db", std::string(4096, 'x'));
  ScheduleTable store(engine);
  EXPECT_EQ(store.OpenStore(), table_result::kNotADatabase);
  // The check whether the table exists keeps its failure apart from the result of OpenStore. Both
  // fail here, which is why the model reports the same error twice for such a file.
  EXPECT_EQ(store.ExistsCheckFailure(), table_result::kNotADatabase);
  EXPECT_FALSE(store.IsOpen());
  EXPECT_EQ(store.CloseStore(), table_result::kBadHandle) << "the store was not open";
  // A file that is not a database must stay as it was and not be replaced by a new table.
  EXPECT_EQ(ReadFile("schedule.db"), std::string(4096, 'x'));
  EXPECT_EQ(boxes.Texts(), Texts{}) << "the store shows nothing: its owner does";
}

TEST_F(ScheduleTableTest, AReadOnlyTableFailsTheOpening) {
  {
    // The table has to exist before it is made read-only, so that the second opening meets a sound
    // file it cannot write to.
    ScheduleTable store(engine);
    ASSERT_EQ(store.OpenStore(), 0);
    ASSERT_EQ(store.CloseStore(), 0);
  }
  ASSERT_EQ(chmod("schedule.db", 0444), 0);
  ScheduleTable store(engine);
  EXPECT_EQ(store.OpenStore(), table_result::kReadOnly);
  // The existence check passes, since the file can still be read; the opening is what fails.
  EXPECT_EQ(store.ExistsCheckFailure(), table_result::kOk);
}

TEST_F(ScheduleTableTest, TheSharedEngineServesEveryStore) {
  // Built without an engine argument, both stores use the shared one and not the fixture's. They
  // are open together, so the second sees the first one's insert, and closing the first does not
  // keep the second from closing normally.
  ScheduleTable first;
  ScheduleTable second;
  ASSERT_EQ(first.OpenStore(), 0);
  ASSERT_EQ(second.OpenStore(), 0);
  ASSERT_EQ(first.InsertEntry(Entry("May 1, 2024", "09:00AM", "a")), 0);
  EXPECT_EQ(Day(second, "May 1, 2024"), Texts{"09:00AM a"});
  EXPECT_EQ(first.CloseStore(), 0);
  EXPECT_EQ(second.CloseStore(), 0);
  EXPECT_EQ(boxes.Texts(), Texts{});
}

}  // namespace
