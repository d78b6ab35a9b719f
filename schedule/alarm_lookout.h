// When the program last looked for due alarms, kept in the table "lookout" (Name, Minute; key
// Name) as a minute number (pending_alarms.h), so that alarms that fell while it was closed are
// shown at the next start.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/tables/table_engine.h"
#include "schedule/text_table.h"

inline constexpr std::string_view kLookoutTableName = "lookout";

class AlarmLookout {
 public:
  explicit AlarmLookout(TableEngine& engine = SharedTableEngine()) : table_(engine) {}

  // Opens the table (made on first use): 0 or the engine's result.
  TableResult Open();
  // The minute of the last look kept; nothing before the first, or when it cannot be read.
  std::optional<std::int64_t> LastLook();
  TableResult Keep(std::int64_t minuteNumber);

 private:
  TextTable table_;
};
