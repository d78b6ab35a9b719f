// Opens a hostile database file as a table and walks, searches and changes it: a file that is
// not a database, or is damaged anywhere, gives result codes, never a crash or a hang.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "platform/tables/table_engine.h"

namespace {

using table_result::kOk;

constexpr char kHeader[] = "SQLite format 3";

void Check(bool condition) {
  if (!condition) std::abort();
}

// A real table file of the engine's making, which most inputs patch.
std::string MakeBaseTable() {
  TableEngine engine;
  Check(engine.Start("fuzz", 0) == kOk);
  const std::string_view names[] = {"Name", "Phone", "Count"};
  const std::string_view types[] = {"A30", "A20", "N"};
  const int key[] = {1};
  Check(engine.CreateTable("base", names, types) == kOk);
  Check(engine.AddPrimaryKey("base", key, 0) == kOk);
  TableHandle table = 0;
  RecordHandle record = 0;
  Check(engine.OpenTable("base", table, 0, true) == kOk);
  Check(engine.OpenRecord(table, record) == kOk);
  for (int i = 0; i < 40; ++i) {
    engine.PutText(record, 1, "name " + std::to_string(i * 7919 % 1000));
    engine.PutText(record, 2, std::to_string(i * 31));
    engine.PutLong(record, 3, i);
    engine.InsertRecord(table, record);
  }
  engine.CloseTable(table);
  std::ifstream in("base.db", std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void WriteTable(const std::string& bytes) {
  std::remove("t.db-journal");
  std::ofstream out("t.db", std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
}

void ReadFields(TableEngine& engine, RecordHandle record) {
  for (int field = 0; field <= 4; ++field) {
    std::string text;
    std::int32_t number = 0;
    bool blank = false;
    engine.GetText(record, field, 256, text);
    engine.GetLong(record, field, number);
    engine.IsBlank(record, field, blank);
  }
}

}  // namespace

// The fuzzing process's own directory, current while it runs and removed when it exits.
class ScratchDirectory {
 public:
  ScratchDirectory()
      : path_(std::filesystem::temp_directory_path() /
              ("solvenna-table-fuzz-" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(path_);
    std::filesystem::current_path(path_);
  }
  ~ScratchDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }

 private:
  std::filesystem::path path_;
};

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static const ScratchDirectory directory;
  return 0;
}

// The input is a whole database file when it starts with SQLite's header; otherwise pairs of a
// 16-bit offset and a byte, patched into a real table file.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string base = MakeBaseTable();
  std::string file;
  if (size >= sizeof kHeader && std::memcmp(data, kHeader, sizeof kHeader) == 0) {
    file.assign(reinterpret_cast<const char*>(data), size);
  } else {
    file = base;
    for (std::size_t i = 0; i + 3 <= size; i += 3)
      file[(data[i] | data[i + 1] << 8) % file.size()] = char(data[i + 2]);
  }
  WriteTable(file);

  TableEngine engine;
  Check(engine.Start("fuzz", 0) == kOk);
  TableHandle table = 0;
  if (engine.OpenTable("t", table, 0, true) != kOk) return 0;
  RecordHandle record = 0;
  if (engine.OpenRecord(table, record) == kOk) {
    int steps = 0;
    for (TableResult r = engine.GoFirst(table); r == kOk && steps < 200; r = engine.GoNext(table)) {
      ++steps;
      if (engine.FetchCurrent(table, record) == kOk) ReadFields(engine, record);
    }
    for (int i = 0; i < 5 && engine.GoPrevious(table) == kOk; ++i) {
    }
    engine.FindByKey(table, record, 1, SearchMode::kFirst);
    engine.FindByField(table, record, 2, SearchMode::kNext);
    engine.PutText(record, 1, "fuzzed");
    engine.PutLong(record, 2, 7);
    engine.InsertRecord(table, record);
    engine.UpdateCurrent(table, record);
    engine.DeleteCurrent(table);
    engine.GoFirst(table);
  }
  engine.CloseTable(table);
  return 0;
}
