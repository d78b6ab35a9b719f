// The program's string table: hint texts by command number and the platform's fixed messages.
#pragma once

// The string with this number, or null when the table has none.
const char* LoadResourceString(int id);

inline constexpr int kStrVbxInitFailure = 32758;
