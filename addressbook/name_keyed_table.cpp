/*
 * Opens a table keyed by its first field, finds rows in it by Name and closes it again, as the
 * shared base of the tables that hold a row per Name. Open must succeed before Find, which uses
 * the table_ and record_ it sets.
 */
#include "addressbook/name_keyed_table.h"

bool IsUnusableTableFile(TableResult result) {
  using namespace table_result;
  for (const TableResult unusable : {kNotADatabase, kDamaged, kBadStoredValue, kBadFieldNumber,
                                     kWrongFieldType, kTableMissing, kBadFieldDefinition,
                                     kBadKeyDefinition}) {
    if (result == unusable) return true;
  }
  return false;
}

TableResult CheckedFields(TableEngine& engine, RecordHandle record, int fields) {
  for (int field = 1; field <= fields; ++field) {
    bool blank = false;
    // Only the result matters: the question tests that the engine accepts each field number, and
    // blank is thrown away.
    if (const TableResult r = engine.IsBlank(record, field, blank); r != table_result::kOk) {
      return r;
    }
  }
  return table_result::kOk;
}

TableResult TableWasMade(TableEngine& engine, std::string_view name, bool& made) {
  made = false;
  // An engine already running is as good as one started here.
  if (const TableResult started = engine.Start("Solven", 0);
      started != table_result::kOk && started != table_result::kAlreadyStarted) {
    return started;
  }
  return engine.TableExists(name, made);
}

NameKeyedTable::~NameKeyedTable() {
  if (open_) Close();
}

TableResult NameKeyedTable::Open() {
  const KeyedTableOpening opening = OpenKeyedTable(engine_, shape_);
  if (opening.existsCheck != table_result::kOk) {
    // The table can be open although the check failed; open_ is still false, so the destructor
    // would not close it.
    if (opening.Opened()) engine_.CloseTable(opening.table);
    return opening.existsCheck;
  }
  if (!opening.Opened()) return opening.result;
  if (const TableResult r = CheckedFields(engine_, opening.record, int(shape_.fieldNames.size()));
      r != table_result::kOk) {
    engine_.CloseTable(opening.table);
    return r;
  }
  table_ = opening.table;
  record_ = opening.record;
  open_ = true;
  return table_result::kOk;
}

TableResult NameKeyedTable::Close() {
  if (!open_) return table_result::kOk;
  // Cleared before closing, so the destructor does not try again after a failed close.
  open_ = false;
  return engine_.CloseTable(table_);  // its record buffer with it
}

TableResult NameKeyedTable::Find(std::string_view name) {
  // record_ is reused from call to call, and fields of the previous contact would otherwise remain
  // in it.
  if (const TableResult r = engine_.EmptyRecord(record_); r != table_result::kOk) return r;
  if (const TableResult r = engine_.PutText(record_, 1, name); r != table_result::kOk) return r;
  return engine_.FindByKey(table_, record_, 1, SearchMode::kFirst);
}
