// Field values as the table engine holds them in record buffers and cached rows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct FieldValue {
  // kInvalid: a stored value that its field cannot hold (written by another program).
  enum class Kind : std::uint8_t { kBlank, kText, kNumber, kInvalid };
  Kind kind = Kind::kBlank;
  std::string text;
  std::int64_t number = 0;

  friend bool operator==(const FieldValue&, const FieldValue&) = default;
};

// One record: a value per field, in field order.
using RowValues = std::vector<FieldValue>;
