// The alarm mark of the schedule list: bitmap resource 3, a 16 by 16 clock face on white.
#pragma once

#include <cstdint>
#include <vector>

inline constexpr int kAlarmMarkWidth = 16;
inline constexpr int kAlarmMarkHeight = 16;

// The mark as a packed bitmap (header, colour table, rows), or empty when the resource is
// missing or is not a bitmap that can be drawn.
std::vector<std::uint8_t> LoadAlarmMark();
