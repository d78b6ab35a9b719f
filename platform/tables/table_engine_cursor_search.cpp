// The cursor's searches by one query: the last record, and the first record whose text passes a
// test of the caller's, which SQLite calls as a function of the query's own.
#include "platform/tables/table_engine_cursor.h"

#include "platform/tables/table_engine_binding.h"

namespace {

// Registered on each cursor's connection only, and only for direct use in the engine's own
// statements: a trigger or view stored in a file cannot call it.
constexpr const char* kTextTestFunction = "engine_text_test";

// Clears the running test however the query ends.
class RunningTest {
 public:
  RunningTest(const TextTest*& slot, const TextTest& test) : slot_(slot) { slot_ = &test; }
  ~RunningTest() { slot_ = nullptr; }
  RunningTest(const RunningTest&) = delete;
  RunningTest& operator=(const RunningTest&) = delete;

 private:
  const TextTest*& slot_;
};

}  // namespace

TableResult TableCursor::Last() {
  const TableResult result = Step(Walk{Direction::kBackward, {}}, false);
  return result == table_result::kNoMoreMatches ? table_result::kNoRecord : result;
}

void TableCursor::CallTextTest(sqlite3_context* context, int count, sqlite3_value** values) {
  const auto* cursor = static_cast<const TableCursor*>(sqlite3_user_data(context));
  const TextTest* test = cursor->runningTest_;
  bool passed = false;
  for (int i = 0; test && i < count && !passed; ++i) {
    // The text as a walk would fetch it: numbers as their text, a blank field as "".
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(values[i]));
    const auto bytes = std::size_t(sqlite3_value_bytes(values[i]));
    passed = (*test)(text ? std::string_view(text, bytes) : std::string_view());
  }
  sqlite3_result_int(context, passed ? 1 : 0);
}

TableResult TableCursor::RegisterTextTest() {
  if (textTestRegistered_) return table_result::kOk;
  const int code = sqlite3_create_function_v2(db_.get(), kTextTestFunction, -1,
                                              SQLITE_UTF8 | SQLITE_DIRECTONLY, this, &CallTextTest,
                                              nullptr, nullptr, nullptr);
  if (code != SQLITE_OK) return TableResultOfSqlite(code);
  textTestRegistered_ = true;
  return table_result::kOk;
}

TableResult TableCursor::FindByTest(std::span<const int> fields, const TextTest& test,
                                    bool afterCurrent) {
  if (fields.empty() || !test) return table_result::kBadArgument;
  std::string call = std::string(kTextTestFunction) + "(";
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const int field = fields[i];
    if (field < 1 || std::size_t(field) > definition_.fields.size()) {
      return table_result::kBadFieldNumber;
    }
    const FieldDefinition& definition = definition_.fields[std::size_t(field - 1)];
    if (definition.kind != FieldDefinition::Kind::kText) return table_result::kWrongFieldType;
    call += (i ? ", " : "") + QuoteIdentifier(definition.name);
  }
  call += ")";
  TableResult result = RegisterTextTest();
  if (result != table_result::kOk) return result;

  std::string where;
  std::vector<const FieldValue*> bound;
  if (!WalkCondition(Walk{}, afterCurrent, where, bound)) return table_result::kNoMoreMatches;
  where += (where.empty() ? " WHERE " : " AND ") + call;
  sqlite3_stmt* statement = nullptr;
  result = Prepared("SELECT " + selectList_ + " FROM " + table_ + where + orderForward_ + " LIMIT 1",
                    statement);
  if (result != table_result::kOk) return result;
  StatementReset reset(statement);
  BindAll(statement, bound);
  int code = SQLITE_OK;
  {
    RunningTest running(runningTest_, test);
    code = sqlite3_step(statement);
  }
  if (code == SQLITE_DONE) return table_result::kNoMoreMatches;
  if (code != SQLITE_ROW) return TableResultOfSqlite(code);
  ReadRow(statement, ownRow_);
  ownRowGeneration_ = *generation_;
  currentRow_ = CurrentRow::kOwn;
  alignedWithReadAhead_ = false;
  TakePosition(ownRow_);
  return table_result::kOk;
}
