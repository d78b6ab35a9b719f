// The stamp of a table's files read again and again: the same as a fresh look at every state
// of the files and of the current folder, and never taking a lock away from the program's own
// database connections.
#include "platform/tables/table_file_stamp.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

void Append(const char* path, const std::string& text) {
  std::ofstream(path, std::ios::app | std::ios::binary) << text;
}

// Beyond one tick of the file system's clock, whose times a change within the same tick keeps.
void NextTick() { std::this_thread::sleep_for(std::chrono::milliseconds(20)); }

TEST(TableFileStampReader, EachStateOfTheFilesAndTheFolderReadsAsAFreshLookAtIt) {
  ScopedTempCurrentDir dir;
  TableFileStampReader reader("plan");
  const struct {
    const char* what;
    std::function<void()> change;
  } states[] = {
      {"no files", [] {}},
      {"the database made", [] { Append("plan.db", "first"); }},
      {"written", [] { Append("plan.db", " more"); }},
      {"a journal", [] { Append("plan.db-journal", "j"); }},
      {"the journal written", [] { Append("plan.db-journal", "jj"); }},
      {"the journal gone", [] { fs::remove("plan.db-journal"); }},
      {"a write-ahead log", [] { Append("plan.db-wal", "w"); }},
      {"the log written", [] { Append("plan.db-wal", "ww"); }},
      {"replaced", [] {
         Append("other", "another database");
         fs::rename("other", "plan.db");
       }},
      {"another file beside it", [] { Append("notes", "n"); }},
      {"removed", [] { fs::remove("plan.db"); }},
  };
  for (const auto& state : states) {
    NextTick();
    state.change();
    EXPECT_EQ(reader.Read(), StampOfTableFiles("plan")) << state.what;
    EXPECT_EQ(reader.Read(), StampOfTableFiles("plan")) << state.what << ", read again";
  }
  // Another folder is another table.
  Append("plan.db", "here");
  const TableFileStamp here = reader.Read();
  {
    ScopedTempCurrentDir other;
    Append("plan.db", "there");
    EXPECT_EQ(reader.Read(), StampOfTableFiles("plan")) << "another folder";
    EXPECT_NE(reader.Read(), here);
  }
  EXPECT_EQ(reader.Read(), here) << "back";
}

// Whether a child process finds a lock on the bytes where SQLite keeps its locks. (A second
// connection of this process would not do: SQLite shares its locks among them by itself.)
bool AnotherProcessFindsTheFileLocked(const char* path) {
  const pid_t child = fork();
  if (child == 0) {
    const int fd = ::open(path, O_RDWR);
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0x40000000;  // the lock bytes
    lock.l_len = 512;
    const bool locked = fd >= 0 && ::fcntl(fd, F_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
    _exit(locked ? 0 : 1);
  }
  int status = 0;
  return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) &&
         WEXITSTATUS(status) == 0;
}

TEST(TableFileStampReader, ReadingKeepsTheLocksOfTheProgramsOwnConnections) {
  ScopedTempCurrentDir dir;
  sqlite3* holder = nullptr;
  ASSERT_EQ(sqlite3_open("plan.db", &holder), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(holder, "CREATE TABLE t(x); BEGIN EXCLUSIVE; INSERT INTO t VALUES (1);",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  TableFileStampReader reader("plan");
  for (int i = 0; i < 3; ++i) {
    // A change of the folder makes the reader look at the files afresh.
    NextTick();
    Append(("beside" + std::to_string(i)).c_str(), "x");
    reader.Read();
    reader.Read();
  }
  EXPECT_TRUE(AnotherProcessFindsTheFileLocked("plan.db")) << "the holder's lock is gone";
  EXPECT_EQ(sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(holder);
}

}  // namespace
