// Stores an entry and its repeat rule straight into the tables of the current folder, as a
// test's starting point.
#pragma once

#include <gtest/gtest.h>

#include "schedule/repeat_book.h"
#include "schedule/schedule_table.h"

inline void SeedEntry(TableEngine& engine, const ScheduleEntry& entry, const RepeatRule& rule = {}) {
  ScheduleTable table(engine);
  ASSERT_EQ(table.OpenStore(), 0);
  ASSERT_EQ(table.InsertEntry(entry), 0);
  table.CloseStore();
  RepeatBook repeats(engine);
  ASSERT_EQ(repeats.Open(), 0);
  ASSERT_EQ(repeats.Set(entry.date, entry.time, rule), 0);
}
