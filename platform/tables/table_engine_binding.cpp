/*
 * Hands field values to SQLite statements according to their kind, counting parameters from 1 as
 * SQLite does.
 */
#include "platform/tables/table_engine_binding.h"

void BindValue(sqlite3_stmt* statement, int index, const FieldValue& value) {
  switch (value.kind) {
    case FieldValue::Kind::kText:
      sqlite3_bind_text(statement, index, value.text.data(), int(value.text.size()), SQLITE_STATIC);
      break;
    case FieldValue::Kind::kNumber:
      sqlite3_bind_int64(statement, index, value.number);
      break;
    case FieldValue::Kind::kBlank:
    // Blank and invalid values share one case: both reach SQLite as NULL, without a text or
    // number.
    case FieldValue::Kind::kInvalid:
      sqlite3_bind_null(statement, index);
      break;
  }
}

void BindAll(sqlite3_stmt* statement, const std::vector<const FieldValue*>& bound) {
  for (std::size_t i = 0; i < bound.size(); ++i) BindValue(statement, int(i + 1), *bound[i]);
}
