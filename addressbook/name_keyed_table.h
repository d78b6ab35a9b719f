// What the address book's side tables ("rolomore", "rolorem") share: a table beside "rolodex"
// keyed by the Name as it is, opened with its fields checked, a Name's record found by the
// key, and a file that cannot be used left out, so that the cards still open without it.
#pragma once

#include <string_view>

#include "platform/tables/keyed_table.h"
#include "platform/tables/table_engine.h"

// A failure that says the file itself cannot be used (not a database, damaged, a table of other
// fields), as against one that may pass (busy, out of handles).
bool IsUnusableTableFile(TableResult result);
// kOk when the record buffer has fields 1 to fields; else the engine's answer.
TableResult CheckedFields(TableEngine& engine, RecordHandle record, int fields);
// Starts the engine and tells whether the table was ever made, without making it.
TableResult TableWasMade(TableEngine& engine, std::string_view name, bool& made);

class NameKeyedTable {
 public:
  ~NameKeyedTable();
  NameKeyedTable(const NameKeyedTable&) = delete;
  NameKeyedTable& operator=(const NameKeyedTable&) = delete;

  // Creates the table on first use; a table without the fields it should have is not opened.
  TableResult Open();
  TableResult Close();
  bool IsOpen() const { return open_; }
  // For a file that cannot be used (see IsUnusableTableFile): from now on every Name holds
  // nothing here, changes are not kept, and the file is never touched.
  void LeaveOut() { leftOut_ = true; }
  bool LeftOut() const { return leftOut_; }

  TableResult BeginChanges() { return leftOut_ ? table_result::kOk : engine_.BeginChanges(table_); }
  TableResult EndChanges(bool keep) {
    return leftOut_ ? table_result::kOk : engine_.EndChanges(table_, keep);
  }

 protected:
  // shape must outlive the table; its first field is the Name.
  NameKeyedTable(TableEngine& engine, const KeyedTableShape& shape)
      : engine_(engine), shape_(shape) {}

  // kOk with the Name's record current, kNoMoreMatches when it has none.
  TableResult Find(std::string_view name);

  TableEngine& engine_;
  TableHandle table_ = 0;
  RecordHandle record_ = 0;
  bool leftOut_ = false;

 private:
  const KeyedTableShape& shape_;
  bool open_ = false;
};

// One Scan of a side table without holding it open, for a caller that has no address store:
// nothing when the table was never made, and it is not made then.
template <class Table>
TableResult ScanIfMade(TableEngine& engine, std::string_view name, const typename Table::Take& take) {
  bool made = false;
  if (const TableResult r = TableWasMade(engine, name, made); r != table_result::kOk || !made) {
    return r;
  }
  Table table(engine);
  if (const TableResult r = table.Open(); r != table_result::kOk) return r;
  const TableResult scanned = table.Scan(take);
  const TableResult closed = table.Close();
  return scanned != table_result::kOk ? scanned : closed;
}
