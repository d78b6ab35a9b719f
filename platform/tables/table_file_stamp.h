// What tells one state of a table's files from another without reading them: for NAME.db in the
// current folder, its journal and its write-ahead log, whether each is there, which file it is,
// its size and its times of change. Any commit, by this program or another, moves one of them,
// unless it falls within one tick of the file system's clock and keeps every size; callers add
// a count of their own commits for that. The files are never opened: closing any descriptor of
// a database file drops every lock this program's connections hold on it.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>

struct StoredFileStamp {
  bool exists = false;
  dev_t device = 0;
  ino_t inode = 0;
  std::uintmax_t size = 0;
  long long changedNanoseconds = 0;
  long long statusChangedNanoseconds = 0;

  friend bool operator==(const StoredFileStamp&, const StoredFileStamp&) = default;
};

struct TableFileStamp {
  StoredFileStamp file, journal, log;

  friend bool operator==(const TableFileStamp&, const TableFileStamp&) = default;
};

TableFileStamp StampOfTableFiles(std::string_view table);

// The stamp as a line of text, for keeping it in a table.
std::string StampText(const TableFileStamp& stamp);
