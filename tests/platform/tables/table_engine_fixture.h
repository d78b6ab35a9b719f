// A started table engine in a fresh current directory, with small helpers to make tables and
// records for the table engine tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/tables/table_engine.h"
#include "tests/support/temp_dir.h"

// One value to put: a text (empty for blank) or a number.
struct PutValue {
  PutValue(const char* text) : text(text) {}
  PutValue(std::int32_t number) : isNumber(true), number(number) {}
  std::string text;
  bool isNumber = false;
  std::int32_t number = 0;
};

class TableEngineTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(engine.Start("Solven", 0), table_result::kOk); }

  // Table "plan": Day A10, Time A8, Title A20, Flag N; key Day and Time.
  void CreatePlan(std::string_view name = "plan") {
    const std::vector<std::string_view> names = {"Day", "Time", "Title", "Flag"};
    const std::vector<std::string_view> types = {"A10", "A8", "A20", "N"};
    ASSERT_EQ(engine.CreateTable(name, names, types), table_result::kOk);
    const std::vector<int> key = {1, 2};
    ASSERT_EQ(engine.AddPrimaryKey(name, key, 0), table_result::kOk);
  }

  // Table "log" without key: Name A10, Count N; open with one record buffer.
  void CreateAndOpenLog(TableHandle& table, RecordHandle& record) {
    const std::vector<std::string_view> names = {"Name", "Count"};
    const std::vector<std::string_view> types = {"A10", "N"};
    ASSERT_EQ(engine.CreateTable("log", names, types), table_result::kOk);
    Open("log", table, record);
  }

  // Opens the table with one record buffer.
  void Open(std::string_view name, TableHandle& table, RecordHandle& record) {
    ASSERT_EQ(engine.OpenTable(name, table, 0, true), table_result::kOk);
    ASSERT_EQ(engine.OpenRecord(table, record), table_result::kOk);
  }

  TableResult Put(RecordHandle record, const std::vector<PutValue>& values) {
    for (std::size_t i = 0; i < values.size(); ++i) {
      const int field = int(i + 1);
      const TableResult result = values[i].isNumber
                                     ? engine.PutLong(record, field, values[i].number)
                                     : engine.PutText(record, field, values[i].text);
      if (result != table_result::kOk) return result;
    }
    return table_result::kOk;
  }

  TableResult Insert(TableHandle table, RecordHandle record, const std::vector<PutValue>& values) {
    const TableResult result = Put(record, values);
    return result != table_result::kOk ? result : engine.InsertRecord(table, record);
  }

  // Text of a field of the buffer, "<blank>" for a blank one, "<error N>" on failure.
  std::string Text(RecordHandle record, int field, std::size_t size = 256) {
    bool blank = false;
    TableResult result = engine.IsBlank(record, field, blank);
    if (result != table_result::kOk) return "<error " + std::to_string(result) + ">";
    if (blank) return "<blank>";
    std::string text;
    result = engine.GetText(record, field, size, text);
    if (result != table_result::kOk) return "<error " + std::to_string(result) + ">";
    return text;
  }

  // The current record's first fields joined by spaces, or "<N>" when it cannot be fetched.
  std::string Current(TableHandle table, RecordHandle record, int fields = 2) {
    const TableResult result = engine.FetchCurrent(table, record);
    if (result != table_result::kOk) return "<" + std::to_string(result) + ">";
    std::string joined;
    for (int field = 1; field <= fields; ++field) {
      if (field > 1) joined += " ";
      joined += Text(record, field);
    }
    return joined;
  }

  ScopedTempCurrentDir dir;
  TableEngine engine;
};
