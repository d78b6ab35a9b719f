// A small keyed table of text fields kept beside the schedule table by the same engine: the
// schedule's own table keeps its fields, and what the program knows beyond them lives in
// tables like this one (each its own file). Blank fields read as empty texts.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/tables/table_engine.h"

struct TextTableShape {
  std::string_view name;
  std::span<const std::string_view> fieldNames;
  std::span<const std::string_view> fieldTypes;  // "A<n>" each
  int keyFields = 1;                             // the first fields form the key
};

using TextRow = std::vector<std::string>;

class TextTable {
 public:
  explicit TextTable(TableEngine& engine) : engine_(engine) {}
  ~TextTable();
  TextTable(const TextTable&) = delete;
  TextTable& operator=(const TextTable&) = delete;

  // Opens the table, creating it on first use: 0 or the engine's result.
  TableResult Open(const TextTableShape& shape);
  bool IsOpen() const { return open_; }

  // Every row in key order; the engine's result of a failed read stops the walk.
  TableResult ReadAll(std::vector<TextRow>& rows);
  // The row with this key (the first keyFields values of key), or nothing.
  std::optional<TextRow> Find(std::span<const std::string> key);
  // Inserts the row, or overwrites the one with its key: 0 or the engine's result.
  TableResult Put(const TextRow& row);
  // Deletes the row with this key; a missing row is no failure.
  TableResult Remove(std::span<const std::string> key);
  // Changes committed, or rolled back, as one (see TableEngine::BeginChanges).
  TableResult BeginChanges() { return engine_.BeginChanges(table_); }
  TableResult EndChanges(bool keep) { return engine_.EndChanges(table_, keep); }

 private:
  TableResult FillBuffer(std::span<const std::string> values);
  TableResult ReadBuffer(TextRow& row);
  std::size_t BufferSize(std::size_t field) const;

  TableEngine& engine_;
  std::vector<std::size_t> widths_;
  int keyFields_ = 1;
  TableHandle table_ = 0;
  RecordHandle record_ = 0;
  bool open_ = false;
};
