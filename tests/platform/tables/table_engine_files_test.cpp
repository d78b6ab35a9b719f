// Table engine files: the layout a table gets on disk, files that are not databases, damaged
// or read-only, and durability when the process is killed while inserting.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <set>
#include <thread>

#include "platform/tables/table_engine.h"
#include "platform/tables/table_engine_sqlite.h"
#include "tests/platform/tables/table_engine_fixture.h"
#include "tests/support/sqlite_rows.h"

namespace {

using namespace table_result;


// Looks at table files from both sides: the engine makes or opens them, while plain SQLite, raw
// bytes and file modes are used to inspect or spoil them. The tests rely on a table "plan" being
// the file plan.db in the current directory, which the fixture makes fresh. A file the engine
// cannot take must give a result that names the reason. The last test forks a process with an
// engine of its own, kills it in the middle of its inserts and checks from the parent what reached
// the file.
TEST_F(TableEngineTest, ATableIsAFileOfItsNameWithItsFieldsAndKey) {
  bool exists = true;
  ASSERT_EQ(engine.TableExists("plan", exists), kOk);
  EXPECT_FALSE(exists);
  CreatePlan();
  ASSERT_EQ(engine.TableExists("plan", exists), kOk);
  EXPECT_TRUE(exists);
  const std::vector<std::string> columns = {"Day|TEXT(10)|1", "Time|TEXT(8)|2", "Title|TEXT(20)|0",
                                            "Flag|INTEGER|0"};
  EXPECT_EQ(QueryRows("plan.db", "SELECT name, type, pk FROM pragma_table_info('plan')"), columns);

  TableHandle table;
  RecordHandle record;
  Open("plan", table, record);
  // The empty Title is put as a blank, which is why the file has NULL there and not an empty text.
  ASSERT_EQ(Insert(table, record, {"Mon", "09:00AM", "", 1}), kOk);
  // Written through before the call returned, readable by any SQLite reader.
  EXPECT_EQ(QueryRows("plan.db", "SELECT * FROM plan"), std::vector<std::string>{"Mon|09:00AM|NULL|1"});
}

TEST_F(TableEngineTest, AFileThatIsNotADatabaseIsRefusedAndKeptAsItIs) {
  const std::string garbage =
      "this is not a table at all, just some text of sufficient length "
      "to fill more than the hundred bytes of a database header....";
  WriteFile("plan.db", garbage);
  bool exists = false;
  EXPECT_EQ(engine.TableExists("plan", exists), kNotADatabase);
  TableHandle table;
  EXPECT_EQ(engine.OpenTable("plan", table, 0, true), kNotADatabase);
  const std::vector<std::string_view> names = {"Day"};
  const std::vector<std::string_view> types = {"A10"};
  // Creating goes through the same refusal, so the text is not overwritten by a new table; the
  // last line compares the bytes.
  EXPECT_EQ(engine.CreateTable("plan", names, types), kNotADatabase);
  EXPECT_EQ(ReadFile("plan.db"), garbage);
}

TEST_F(TableEngineTest, ADatabaseWithOtherColumnsIsNotTakenForATable) {
  {
    // The inner scope destroys the SQLite handle before the engine opens the file.
    SqliteDatabase db;
    ASSERT_EQ(OpenSqliteFile("plan.db", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, db), kOk);
    // Day is a BLOB and Time has no type, unlike the TEXT(n) and INTEGER columns the engine
    // writes, so a valid database still gives kDamaged.
    ASSERT_EQ(ExecuteSql(db.get(), "CREATE TABLE plan (Day BLOB, Time)"), kOk);
  }
  TableHandle table;
  EXPECT_EQ(engine.OpenTable("plan", table, 0, true), kDamaged);
}

TEST_F(TableEngineTest, ADamagedFileGivesFailuresNotACrash) {
  CreatePlan();
  {
    // Filled in one transaction, which is quicker than a commit per record.
    SqliteDatabase db;
    ASSERT_EQ(OpenSqliteFile("plan.db", SQLITE_OPEN_READWRITE, db), kOk);
    // The recursion yields i from 0 to 1999, so 2000 records; for i = 7 the record is d00007, t,
    // twenty letters t and 7. The padded number keeps the keys distinct.
    ASSERT_EQ(ExecuteSql(db.get(),
                         "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n "
                         "WHERE i < 1999) INSERT INTO plan SELECT printf('d%05d', i), 't', "
                         "'tttttttttttttttttttt', i FROM n"),
              kOk);
  }
  const std::string intact = ReadFile("plan.db");
  // Needs a file of more than 16384 bytes, so that the damage can fall in many places; it also
  // keeps size() - 64 below from wrapping round.
  ASSERT_GT(intact.size(), 16384u);
  // A fixed seed repeats the same damage on each run with the same standard library, so a failing
  // round can be reproduced.
  std::mt19937 random(7);
  int failures = 0;
  // Each round overwrites a run of bytes at another place, then reads everything.
  for (int round = 0; round < 40; ++round) {
    // Each round starts again from the intact bytes, so damage does not add up from one round to
    // the next.
    std::string damaged = intact;
    const std::size_t at =
        std::uniform_int_distribution<std::size_t>(0, damaged.size() - 64)(random);
    for (std::size_t i = at; i < at + 64; ++i) damaged[i] = char(random());
    WriteFile("plan.db", damaged);
    TableHandle table;
    RecordHandle record;
    TableResult result = engine.OpenTable("plan", table, 0, true);
    if (result == kOk) {
      ASSERT_EQ(engine.OpenRecord(table, record), kOk);
      // Fetching comes before moving because opening already makes the first record current. The
      // loop ends with the first result that is not kOk, from either call.
      while ((result = engine.FetchCurrent(table, record)) == kOk &&
             (result = engine.GoNext(table)) == kOk) {
      }
      // The handle is closed before the next round rewrites the file beneath it.
      ASSERT_EQ(engine.CloseTable(table), kOk);
      // Reaching the end means the damage did not stop the reading, for instance when it fell
      // inside a stored text. Such a round counts as neither a failure nor an error.
      if (result == kEndOfTable) continue;
    }
    EXPECT_NE(result, kOk);
    ++failures;
  }
  // At least one of the 40 rounds must have been noticed, or the test would have exercised no
  // failure path.
  EXPECT_GT(failures, 0);
}

TEST_F(TableEngineTest, AReadOnlyFileIsRefusedForWriting) {
  CreatePlan();
  ASSERT_EQ(chmod("plan.db", 0444), 0);
  bool exists = false;
  EXPECT_EQ(engine.TableExists("plan", exists), kOk);
  EXPECT_TRUE(exists);
  TableHandle table;
  EXPECT_EQ(engine.OpenTable("plan", table, 0, true), kReadOnly);
  const std::vector<int> key = {1};
  // The key list itself would be valid, so the refusal comes from the file and not from the
  // argument.
  EXPECT_EQ(engine.AddPrimaryKey("plan", key, 0), kReadOnly);
}

// A child inserts records and reports each key on a pipe once its insert has returned; it is
// killed at a random moment. Every reported key must be in the table when it is reopened.
TEST_F(TableEngineTest, EveryInsertThatReturnedSurvivesAKilledProcess) {
  CreatePlan();
  // Seeded differently on each run, so the moment of the kill varies between runs too.
  std::mt19937 random(std::random_device{}());
  for (int round = 0; round < 3; ++round) {
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    // The parent has no table open here: each round closes its handle at the end. An SQLite
    // connection must not be carried across a fork, which is also why the child starts its own
    // engine.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(pipeEnds[0]);
      TableEngine childEngine;
      TableHandle table;
      RecordHandle record;
      if (childEngine.Start("Solven", 0) != kOk ||
          childEngine.OpenTable("plan", table, 0, true) != kOk ||
          childEngine.OpenRecord(table, record) != kOk) {
        // _exit skips the destructors and exit handlers the child has inherited from the test
        // program, which belong to the parent. The codes 2, 3 and 4 tell which step ended the
        // child.
        _exit(2);
      }
      for (int i = 0;; ++i) {
        char day[16];
        // Round 1 and i = 12 give "1-000012", eight characters, which fits the A10 field. The
        // round in front keeps the keys of different rounds apart.
        std::snprintf(day, sizeof day, "%d-%06d", round, i);
        if (childEngine.PutText(record, 1, day) != kOk ||
            childEngine.PutText(record, 2, "t") != kOk ||
            childEngine.InsertRecord(table, record) != kOk) {
          _exit(3);
        }
        // The whole 16-byte array is sent, whatever the length of the key, so the reader can take
        // messages of fixed size. A pipe write this short is not split, so a kill cannot leave
        // half a key.
        if (write(pipeEnds[1], day, sizeof day) != ssize_t(sizeof day)) _exit(4);
      }
    }
    // While the parent held this end open, the reading loop after the kill would never see the end
    // of the pipe and would block.
    close(pipeEnds[1]);
    // The kill comes a while after the first acknowledged insert, however slowly a loaded
    // machine starts the child.
    std::set<std::string> reported;
    char day[16];
    const bool started = read(pipeEnds[0], day, sizeof day) == ssize_t(sizeof day);
    if (started) reported.insert(day);
    std::this_thread::sleep_for(
        std::chrono::milliseconds(std::uniform_int_distribution<int>(20, 150)(random)));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(started) << "child made no insert";
    // A child that ended by itself was not interrupted, so the round would say nothing about a
    // kill.
    ASSERT_TRUE(WIFSIGNALED(status)) << "child ended on its own with " << WEXITSTATUS(status);
    while (read(pipeEnds[0], day, sizeof day) == ssize_t(sizeof day)) reported.insert(day);
    close(pipeEnds[0]);

    TableHandle table;
    RecordHandle record;
    Open("plan", table, record);
    // The check goes one way: a reported key must be stored, but a stored key may be unreported,
    // since the kill can fall between the insert and the write to the pipe.
    for (const std::string& key : reported) {
      ASSERT_EQ(Put(record, {key.c_str(), "t"}), kOk);
      ASSERT_EQ(engine.FindByKey(table, record, 2, SearchMode::kFirst), kOk) << key;
    }
    ASSERT_EQ(engine.CloseTable(table), kOk);
  }
}

}  // namespace
