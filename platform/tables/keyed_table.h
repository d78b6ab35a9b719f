// Opening a keyed table of the engine the way every store does: start the engine, make the
// table and its primary key when the file is not there yet, open the table and one record
// buffer. The steps' failures are answered, never shown: the store's owner reports them.
#pragma once

#include <span>
#include <string_view>

#include "platform/tables/table_engine.h"

struct KeyedTableShape {
  std::string_view name;
  std::span<const std::string_view> fieldNames;
  std::span<const std::string_view> fieldTypes;  // "A<n>" or "N" each
  int keyFields = 1;                             // the first fields form the key
};

struct KeyedTableOpening {
  // kOk when the table and its record buffer are open; else the failure that stopped it.
  TableResult result = table_result::kOk;
  // A failed test for the table's file. The table then counts as present, so it is never
  // created over a file that is only unreadable; the opening goes on and says why it failed.
  TableResult existsCheck = table_result::kOk;
  TableHandle table = 0;
  RecordHandle record = 0;
  bool Opened() const { return result == table_result::kOk; }
};

// On failure no handle is left open.
KeyedTableOpening OpenKeyedTable(TableEngine& engine, const KeyedTableShape& shape);
