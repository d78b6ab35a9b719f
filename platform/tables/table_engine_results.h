// Result codes of the table engine: 16-bit, 0 for success. Callers act on the named outcomes;
// the others are failures they only report with their number.
#pragma once

#include <cstdint>

using TableResult = std::uint16_t;

namespace table_result {
inline constexpr TableResult kOk = 0;

// Outcomes that callers act on.
inline constexpr TableResult kAlreadyStarted = 82;
inline constexpr TableResult kNoMoreMatches = 89;
inline constexpr TableResult kKeyExists = 97;
inline constexpr TableResult kEndOfTable = 101;
inline constexpr TableResult kStartOfTable = 102;
inline constexpr TableResult kNoRecord = 105;

// Failures.
inline constexpr TableResult kNotStarted = 2;
inline constexpr TableResult kBadTableName = 3;
inline constexpr TableResult kBadFieldDefinition = 4;
inline constexpr TableResult kBadKeyDefinition = 5;
inline constexpr TableResult kBadHandle = 6;
inline constexpr TableResult kBadFieldNumber = 7;
inline constexpr TableResult kWrongFieldType = 8;
inline constexpr TableResult kTextTooLong = 9;
inline constexpr TableResult kBufferTooSmall = 10;
inline constexpr TableResult kBlankKeyField = 11;
inline constexpr TableResult kBadArgument = 12;
inline constexpr TableResult kTableMissing = 13;
inline constexpr TableResult kTableExists = 14;
inline constexpr TableResult kNotADatabase = 15;
inline constexpr TableResult kDamaged = 16;
inline constexpr TableResult kReadOnly = 17;
inline constexpr TableResult kBusy = 18;
inline constexpr TableResult kFileError = 19;
inline constexpr TableResult kTooManyHandles = 20;
inline constexpr TableResult kBadStoredValue = 21;
inline constexpr TableResult kTableInUse = 22;
}  // namespace table_result
