// Table engine calls and their results: start, definitions, handles, field values, records.
#include "platform/tables/table_engine.h"

#include <gtest/gtest.h>

#include "tests/platform/tables/table_engine_fixture.h"

namespace {

using namespace table_result;

// Pins the result of single engine calls, good and bad. The first test starts an engine itself;
// the others get a started one from the fixture and mostly work on "plan", with Day and Time as
// key. The usual path is to create, open a table handle, open a record buffer on it, put values
// and insert or update, and then fetch through the buffer to see what was stored. Refused calls
// are followed by a read in many places, because what a refusal leaves untouched matters as much
// as its result.
TEST(TableEngineStart, FirstStartIsOkAndARepeatedOneGives82) {
  ScopedTempCurrentDir dir;
  TableEngine engine;
  bool exists = true;
  EXPECT_EQ(engine.TableExists("plan", exists), kNotStarted);
  // A refused start does not count as one: the next call still gives kOk and not kAlreadyStarted.
  EXPECT_EQ(engine.Start("Solven", 1), kBadArgument);
  EXPECT_EQ(engine.Start("Solven", 0), kOk);
  EXPECT_EQ(engine.Start("Solven", 0), kAlreadyStarted);
  EXPECT_EQ(engine.TableExists("plan", exists), kOk);
  EXPECT_FALSE(exists);
}

TEST_F(TableEngineTest, DefinitionsThatAreRefused) {
  struct Case {
    const char* table;
    std::vector<std::string_view> names;
    std::vector<std::string_view> types;
    TableResult result;
  };
  // The rows with one fault each show the limits: widths 0 and 256, a width with a leading zero,
  // an unknown or empty type, more names than types, no fields, names that differ only in case, an
  // empty field name, and table names that are empty or contain a slash or a dot.
  const Case cases[] = {
      {"t", {"A"}, {"A0"}, kBadFieldDefinition},
      {"t", {"A"}, {"A256"}, kBadFieldDefinition},
      {"t", {"A"}, {"A08"}, kBadFieldDefinition},
      {"t", {"A"}, {"X5"}, kBadFieldDefinition},
      {"t", {"A"}, {""}, kBadFieldDefinition},
      {"t", {"A", "B"}, {"A5"}, kBadFieldDefinition},
      {"t", {}, {}, kBadFieldDefinition},
      {"t", {"Name", "name"}, {"A5", "N"}, kBadFieldDefinition},
      {"t", {""}, {"N"}, kBadFieldDefinition},
      {"../t", {"A"}, {"N"}, kBadTableName},
      {"a/b", {"A"}, {"N"}, kBadTableName},
      {"t.db", {"A"}, {"N"}, kBadTableName},
      {"", {"A"}, {"N"}, kBadTableName},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(engine.CreateTable(c.table, c.names, c.types), c.result) << c.table;
  }
  // No refused definition may leave a file behind, not even an empty one.
  EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));

  CreatePlan();
  // None of these lists counts up from 1 without a gap inside the four fields: {2} starts late,
  // {1, 3} skips, {2, 1} is reversed, and the last one runs past Flag. Just the refusal is pinned,
  // not which result it gives.
  for (const std::vector<int>& key : {std::vector<int>{2}, {1, 3}, {}, {2, 1}, {1, 2, 3, 4, 5}}) {
    EXPECT_NE(engine.AddPrimaryKey("plan", key, 0), kOk);
  }
  const std::vector<int> key = {1};
  EXPECT_EQ(engine.AddPrimaryKey("missing", key, 0), kTableMissing);
}

TEST_F(TableEngineTest, CreatingAnExistingTableIsRefusedAndKeepsItsRecords) {
  CreatePlan();
  TableHandle table;
  RecordHandle record;
  Open("plan", table, record);
  ASSERT_EQ(Insert(table, record, {"Mon", "09:00AM", "Dentist", 1}), kOk);
  const std::vector<std::string_view> names = {"X"};
  const std::vector<std::string_view> types = {"N"};
  // While a handle is open the result is kTableInUse, although the table exists as well; once it
  // is closed the same call gives kTableExists.
  EXPECT_EQ(engine.CreateTable("plan", names, types), kTableInUse);
  const std::vector<int> key = {1};
  EXPECT_EQ(engine.AddPrimaryKey("plan", key, 0), kTableInUse);
  ASSERT_EQ(engine.CloseTable(table), kOk);
  EXPECT_EQ(engine.CreateTable("plan", names, types), kTableExists);
  Open("plan", table, record);
  EXPECT_EQ(Current(table, record, 3), "Mon 09:00AM Dentist");
}

TEST_F(TableEngineTest, HandlesThatAreNotOpenAreRefused) {
  CreatePlan();
  CreatePlan("other");
  TableHandle table, other;
  RecordHandle record, otherRecord;
  Open("plan", table, record);
  Open("other", other, otherRecord);
  EXPECT_NE(table, other);
  // A record buffer belongs to the table handle it was opened on. Both handles are valid here, but
  // they do not go together.
  EXPECT_EQ(engine.FetchCurrent(table, otherRecord), kBadHandle);
  EXPECT_EQ(engine.InsertRecord(other, record), kBadHandle);
  // The sum plus 7 differs from both handles as long as they are not negative, so it names one
  // that was not given out.
  EXPECT_EQ(engine.GoFirst(TableHandle(table + other + 7)), kBadHandle);
  EXPECT_EQ(engine.PutLong(RecordHandle(record + otherRecord + 7), 4, 1), kBadHandle);
  // These failing calls get table as their output, so the steps after them use other and the two
  // records but no longer table.
  EXPECT_EQ(engine.OpenTable("missing", table, 0, true), kTableMissing);
  EXPECT_EQ(engine.OpenTable("plan", table, 1, true), kBadArgument);

  // Closing a table closes its record buffers with it.
  ASSERT_EQ(engine.CloseTable(other), kOk);
  EXPECT_EQ(engine.EmptyRecord(otherRecord), kBadHandle);
  EXPECT_EQ(engine.CloseTable(other), kBadHandle);
  // This buffer was opened on plan, so closing other has not touched it; the second close finds it
  // gone.
  EXPECT_EQ(engine.CloseRecord(record), kOk);
  EXPECT_EQ(engine.CloseRecord(record), kBadHandle);
}

TEST_F(TableEngineTest, FieldValuesKeepTheirTypeAndWidth) {
  CreatePlan();
  TableHandle table;
  RecordHandle record;
  Open("plan", table, record);

  EXPECT_EQ(engine.PutText(record, 3, std::string(20, 'x')), kOk);
  EXPECT_EQ(engine.PutText(record, 3, std::string(21, 'x')), kTextTooLong);
  EXPECT_EQ(Text(record, 3), std::string(20, 'x')) << "a refused text leaves the field";
  EXPECT_EQ(engine.PutText(record, 4, "1"), kWrongFieldType);
  EXPECT_EQ(engine.PutLong(record, 3, 1), kWrongFieldType);
  EXPECT_EQ(engine.PutText(record, 0, "x"), kBadFieldNumber);
  EXPECT_EQ(engine.PutText(record, 5, "x"), kBadFieldNumber);

  std::string text;
  // The size includes room for a terminator, so 20 characters need 21.
  EXPECT_EQ(engine.GetText(record, 3, 20, text), kBufferTooSmall);
  EXPECT_EQ(engine.GetText(record, 3, 21, text), kOk);
  // Putting an empty text is the way to make a text field blank again.
  EXPECT_EQ(engine.PutText(record, 3, ""), kOk);
  EXPECT_EQ(Text(record, 3), "<blank>");

  // Starts at 7 so that the 0 read below must have been written by the call.
  std::int32_t number = 7;
  EXPECT_EQ(engine.GetLong(record, 4, number), kOk);
  EXPECT_EQ(number, 0) << "a blank number reads as 0";
  // The lowest 32-bit value is an ordinary number and is not taken as a sign for blank.
  EXPECT_EQ(engine.PutLong(record, 4, INT32_MIN), kOk);
  EXPECT_EQ(engine.GetLong(record, 4, number), kOk);
  EXPECT_EQ(number, INT32_MIN);
  EXPECT_EQ(engine.GetText(record, 4, 20, text), kWrongFieldType);

  EXPECT_EQ(engine.EmptyRecord(record), kOk);
  bool blank = false;
  // Field 4 held INT32_MIN just before, so the blank comes from emptying the record.
  EXPECT_EQ(engine.IsBlank(record, 4, blank), kOk);
  EXPECT_TRUE(blank);
}

TEST_F(TableEngineTest, WidthsAndBufferSizesCountCharactersNotBytes) {
  CreatePlan();
  TableHandle table;
  RecordHandle record;
  Open("plan", table, record);
  struct Case {
    const char* label;
    // Twenty of these take 40, 60 and 80 bytes, all more than 20, so a count of bytes would refuse
    // each of them.
    std::string character;
  } cases[] = {{"two bytes", "ж"}, {"three bytes", "€"}, {"four bytes", "\xF0\x9F\x98\x80"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::string twenty;
    for (int i = 0; i < 20; ++i) twenty += c.character;
    EXPECT_EQ(engine.PutText(record, 3, twenty), kOk) << "Title is A20";
    // The refused 21 characters must not replace the 20 already in the field, which the reads
    // below compare.
    EXPECT_EQ(engine.PutText(record, 3, twenty + c.character), kTextTooLong);
    std::string text;
    EXPECT_EQ(engine.GetText(record, 3, 20, text), kBufferTooSmall);
    EXPECT_EQ(engine.GetText(record, 3, 21, text), kOk);
    EXPECT_EQ(text, twenty);
  }
}

TEST_F(TableEngineTest, RecordsRoundTripAndADuplicateKeyIsRefused) {
  CreatePlan();
  TableHandle table;
  RecordHandle record;
  Open("plan", table, record);
  // Quotes and SQL in values are plain data.
  const char* odd = "'); DROP TABLE x;--";
  ASSERT_EQ(Insert(table, record, {"Mon", "09:00AM", odd, 1}), kOk);
  ASSERT_EQ(Insert(table, record, {"Mon", "10:00AM", "", 0}), kOk);
  // The title differs, but Day and Time decide whether the key is taken.
  EXPECT_EQ(Insert(table, record, {"Mon", "09:00AM", "Other", 0}), kKeyExists);
  EXPECT_EQ(Insert(table, record, {"", "11:00AM", "No day", 0}), kBlankKeyField);

  // Opening again reads the records back through a new handle and buffer, and puts the first
  // record in key order in front.
  ASSERT_EQ(engine.CloseTable(table), kOk);
  Open("plan", table, record);
  EXPECT_EQ(Current(table, record, 3), std::string("Mon 09:00AM ") + odd);
  std::int32_t flag = 0;
  EXPECT_EQ(engine.GetLong(record, 4, flag), kOk);
  EXPECT_EQ(flag, 1);
  ASSERT_EQ(engine.GoNext(table), kOk);
  EXPECT_EQ(Current(table, record, 3), "Mon 10:00AM <blank>");
  // The end comes after two records, so neither refused insert has left one.
  EXPECT_EQ(engine.GoNext(table), kEndOfTable);
}

TEST_F(TableEngineTest, UpdateReplacesTheCurrentRecord) {
  CreatePlan();
  TableHandle table;
  RecordHandle record;
  Open("plan", table, record);
  // The table is still empty, so there is no current record to replace.
  EXPECT_EQ(engine.UpdateCurrent(table, record), kNoRecord);
  ASSERT_EQ(Insert(table, record, {"Mon", "09:00AM", "A", 0}), kOk);
  ASSERT_EQ(Insert(table, record, {"Tue", "09:00AM", "B", 0}), kOk);

  // A new key moves the record to its place; a key that is taken is refused.
  ASSERT_EQ(Put(record, {"Abc", "08:00AM", "B2", 1}), kOk);
  ASSERT_EQ(engine.UpdateCurrent(table, record), kOk);
  EXPECT_EQ(Current(table, record, 3), "Abc 08:00AM B2");
  // The handle follows the moved record: from Abc, now first, the next one is Mon.
  EXPECT_EQ(engine.GoNext(table), kOk);
  EXPECT_EQ(Current(table, record), "Mon 09:00AM");
  ASSERT_EQ(Put(record, {"Abc", "08:00AM", "A2", 0}), kOk);
  EXPECT_EQ(engine.UpdateCurrent(table, record), kKeyExists);
  // Fetching overwrites the refused values in the buffer, so this shows the stored title A and
  // that Mon is still current.
  EXPECT_EQ(Current(table, record, 3), "Mon 09:00AM A");
}

TEST_F(TableEngineTest, ATableWithoutKeyKeepsInsertionOrderAndDuplicates) {
  TableHandle table;
  RecordHandle record;
  CreateAndOpenLog(table, record);
  for (const char* name : {"b", "a", "b"}) ASSERT_EQ(Insert(table, record, {name, 1}), kOk);
  ASSERT_EQ(engine.GoFirst(table), kOk);
  std::string walked = Current(table, record, 1);
  while (engine.GoNext(table) == kOk) walked += Current(table, record, 1);
  // Key order would give "abb", and a table that refused duplicates would give "ba".
  EXPECT_EQ(walked, "bab");
  // The table has to be closed first, since adding a key to an open one gives kTableInUse.
  ASSERT_EQ(engine.CloseTable(table), kOk);

  // Giving it a key fails on the duplicate and leaves the table as it was.
  const std::vector<int> key = {1};
  EXPECT_EQ(engine.AddPrimaryKey("log", key, 0), kKeyExists);
  Open("log", table, record);
  // A third "b" is accepted, so the failed attempt has left no key behind.
  EXPECT_EQ(Insert(table, record, {"b", 2}), kOk);
}

}  // namespace
