// The table engine's work on whole table files: whether a table exists, creating it, and
// giving it its key.
#pragma once

#include <string>
#include <string_view>

#include "platform/tables/table_engine_results.h"
#include "platform/tables/table_engine_schema.h"

// exists is false for a missing file; a file that is not a database gives its failure.
TableResult ProbeTableFile(const std::string& path, std::string_view table, bool& exists);

// Creates the file when missing and the table in it, without key; kTableExists when the file
// already holds the table, which is never replaced.
TableResult CreateTableInFile(const std::string& path, std::string_view table,
                              const TableDefinition& definition);

// Rebuilds the table with its first keyFieldCount fields as its key, keeping its records, in
// one transaction: a failure leaves the table as it was. kKeyExists when two records share a
// key, kBlankKeyField when one has a blank key field.
TableResult SetTableKey(const std::string& path, std::string_view table, int keyFieldCount);
