/*
 * Opens a store's table in steps that depend on the ones before: the engine is started, the table
 * is probed, created and keyed if absent, then opened with one record buffer. Apart from the
 * probe, a failing step ends the sequence and its result goes back in the opening.
 */
#include "platform/tables/keyed_table.h"

#include <vector>

namespace {

TableResult CreateKeyedTable(TableEngine& engine, const KeyedTableShape& shape) {
  if (const TableResult r = engine.CreateTable(shape.name, shape.fieldNames, shape.fieldTypes);
      r != table_result::kOk) {
    return r;
  }
  std::vector<int> key;
  // With keyFields 2 this gives 1, 2, the unbroken run from 1 that AddPrimaryKey demands.
  for (int i = 1; i <= shape.keyFields; ++i) key.push_back(i);
  return engine.AddPrimaryKey(shape.name, key, 0);
}

}  // namespace

KeyedTableOpening OpenKeyedTable(TableEngine& engine, const KeyedTableShape& shape) {
  KeyedTableOpening opening;
  if (const TableResult started = engine.Start("Solven", 0);
      started != table_result::kOk && started != table_result::kAlreadyStarted) {
    opening.result = started;
    return opening;
  }
  bool exists = true;
  opening.existsCheck = engine.TableExists(shape.name, exists);
  if (opening.existsCheck != table_result::kOk) exists = true;
  if (!exists) {
    opening.result = CreateKeyedTable(engine, shape);
    if (opening.result != table_result::kOk) return opening;
  }
  opening.result = engine.OpenTable(shape.name, opening.table, 0, true);
  if (opening.result != table_result::kOk) return opening;
  opening.result = engine.OpenRecord(opening.table, opening.record);
  if (opening.result != table_result::kOk) engine.CloseTable(opening.table);
  return opening;
}
