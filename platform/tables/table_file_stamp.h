// What tells one state of a table's files from another without reading them: for NAME.db in the
// current folder, its journal and its write-ahead log, whether each is there, which file it is,
// its size and its times of change. Any commit, by this program or another, moves one of them,
// unless it falls within one tick of the file system's clock and keeps every size; callers add
// a count of their own commits for that. The files are never opened for reading or writing:
// closing such a descriptor of a database file drops every lock this program's connections hold
// on it.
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

// The same stamp, for a table looked at again and again (at every listing of a day), in fewer
// looks. A file comes, goes or is replaced only with a change of its folder's entries, which
// moves the folder's own stamp; while that stays, the database file is looked at through a
// descriptor kept on it, and a journal or write-ahead log only where one was there. The
// descriptor opens nothing (O_PATH): closing it drops no lock. A change of the current folder is
// a change of the folder's stamp.
class TableFileStampReader {
 public:
  explicit TableFileStampReader(std::string_view table);
  ~TableFileStampReader();
  TableFileStampReader(const TableFileStampReader&) = delete;
  TableFileStampReader& operator=(const TableFileStampReader&) = delete;

  TableFileStamp Read();

 private:
  std::string file_, journal_, log_;
  int fileDescriptor_ = -1;
  StoredFileStamp folder_;
  TableFileStamp last_;
};

// The stamp as a line of text, for keeping it in a table.
std::string StampText(const TableFileStamp& stamp);
