// Binding record values to the parameters of the table engine's statements.
#pragma once

#include <sqlite3.h>

#include <vector>

#include "platform/tables/table_engine_values.h"

// Texts are bound without a copy: the value must outlive the statement's run.
void BindValue(sqlite3_stmt* statement, int index, const FieldValue& value);

// The values to the parameters 1, 2, ... in order.
void BindAll(sqlite3_stmt* statement, const std::vector<const FieldValue*>& bound);
