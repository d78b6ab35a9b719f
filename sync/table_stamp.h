// A text that tells one state of a folder's tables from another, read from their files alone
// (platform/tables/table_file_stamp.h) and the count of this program's own commits to them,
// which may fall within one tick of the files' clock. Any commit, by this program or another
// one, changes the text; a look costs a few system calls instead of a read of every record.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The stamp of the files NAME.db of the tables in the current folder with changesHere; empty
// when the folder cannot be named (then nothing can be told from it).
std::string TablesStamp(const std::vector<std::string_view>& tables, std::uint64_t changesHere);
