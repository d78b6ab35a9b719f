/*
 * Reads and writes rows of text through one table cursor and one record buffer, which the
 * operations share. Put and Remove first call Find, and it is Find that makes the row current for
 * the update or deletion that follows. Open must have succeeded before; until then ReadAll, Put
 * and Remove answer kBadHandle and Find gives nothing.
 */
#include "schedule/text_table.h"

#include <charconv>

#include "platform/tables/keyed_table.h"

TextTable::~TextTable() {
  if (open_) {
    engine_.CloseRecord(record_);
    engine_.CloseTable(table_);
  }
}

TableResult TextTable::Open(const TextTableShape& shape) {
  if (open_) return table_result::kOk;
  widths_.clear();
  for (std::string_view type : shape.fieldTypes) {
    std::size_t width = 0;
    // The number after the type letter is the width: "A20" gives 20. A type must have at least its
    // letter, as reading starts at the second character.
    std::from_chars(type.data() + 1, type.data() + type.size(), width);
    widths_.push_back(width);
  }
  keyFields_ = shape.keyFields;
  const KeyedTableOpening opening =
      OpenKeyedTable(engine_, {shape.name, shape.fieldNames, shape.fieldTypes, shape.keyFields});
  if (!opening.Opened()) return opening.result;
  table_ = opening.table;
  record_ = opening.record;
  open_ = true;
  return table_result::kOk;
}

// One more than the field's width, for the terminator: 21 for "A20".
std::size_t TextTable::BufferSize(std::size_t field) const { return widths_[field] + 1; }

TableResult TextTable::FillBuffer(std::span<const std::string> values) {
  // Emptied first, so that fields beyond the given values, as in a search by key, do not keep
  // those of the record before.
  if (const TableResult r = engine_.EmptyRecord(record_); r != table_result::kOk) return r;
  for (std::size_t i = 0; i < values.size() && i < widths_.size(); ++i) {
    const int field = int(i + 1);
    const TableResult r = values[i].empty() ? engine_.PutBlank(record_, field)
                                            : engine_.PutText(record_, field, values[i]);
    if (r != table_result::kOk) return r;
  }
  return table_result::kOk;
}

TableResult TextTable::ReadBuffer(TextRow& row) {
  row.assign(widths_.size(), std::string());
  for (std::size_t i = 0; i < widths_.size(); ++i) {
    const int field = int(i + 1);
    bool blank = false;
    if (const TableResult r = engine_.IsBlank(record_, field, blank); r != table_result::kOk) {
      return r;
    }
    // The row was filled with empty texts above, so a blank field is simply left.
    if (blank) continue;
    if (const TableResult r = engine_.GetText(record_, field, BufferSize(i), row[i]);
        r != table_result::kOk) {
      return r;
    }
  }
  return table_result::kOk;
}

TableResult TextTable::ReadAll(std::vector<TextRow>& rows) {
  rows.clear();
  if (!open_) return table_result::kBadHandle;
  for (TableResult moved = engine_.GoFirst(table_); moved == table_result::kOk;
       moved = engine_.GoNext(table_)) {
    if (const TableResult r = engine_.FetchCurrent(table_, record_); r != table_result::kOk) {
      return r;
    }
    TextRow row;
    if (const TableResult r = ReadBuffer(row); r != table_result::kOk) return r;
    rows.push_back(std::move(row));
  }
  return table_result::kOk;
}

std::optional<TextRow> TextTable::Find(std::span<const std::string> key) {
  // Only the key fields go into the buffer; a whole row may be passed as the key, while one
  // shorter than the key finds nothing.
  if (!open_ || key.size() < std::size_t(keyFields_) ||
      FillBuffer(key.first(std::size_t(keyFields_))) != table_result::kOk) {
    return std::nullopt;
  }
  if (engine_.FindByKey(table_, record_, keyFields_, SearchMode::kFirst) != table_result::kOk ||
      engine_.FetchCurrent(table_, record_) != table_result::kOk) {
    return std::nullopt;
  }
  TextRow row;
  if (ReadBuffer(row) != table_result::kOk) return std::nullopt;
  return row;
}

TableResult TextTable::Put(const TextRow& row) {
  if (!open_) return table_result::kBadHandle;
  const bool present = Find(row).has_value();
  // The buffer is filled after Find, since Find leaves the key or the stored row in it. The
  // current row is still the one found, which UpdateCurrent then overwrites.
  if (const TableResult r = FillBuffer(row); r != table_result::kOk) return r;
  return present ? engine_.UpdateCurrent(table_, record_) : engine_.InsertRecord(table_, record_);
}

TableResult TextTable::Remove(std::span<const std::string> key) {
  if (!open_) return table_result::kBadHandle;
  if (!Find(key)) return table_result::kOk;
  return engine_.DeleteCurrent(table_);
}
