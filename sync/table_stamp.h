// A text that tells one state of a folder's tables from another, read from their files alone:
// for each table file its size, time of change and the change counter SQLite keeps in bytes 24
// to 27 of the header and bumps at every commit, and the same of a journal or write-ahead log
// beside it. Any commit, by this program or another one, changes the text; a look costs a few
// system calls instead of a read of every record.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The stamp of the files NAME.db of the tables in the current folder; empty when the folder
// cannot be named (then nothing can be told from it).
std::string TablesStamp(const std::vector<std::string_view>& tables);
