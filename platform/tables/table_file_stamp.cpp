/*
 * Builds stamps from file status alone, either afresh on each call or through a reader that keeps
 * its last look. While the current folder's stamp matches the kept one, the reader neither reopens
 * the database file nor looks for a journal or log that was absent.
 */
#include "platform/tables/table_file_stamp.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

long long Nanoseconds(const timespec& time) { return time.tv_sec * 1000000000LL + time.tv_nsec; }

StoredFileStamp StampOfStatus(const struct stat& status) {
  StoredFileStamp stamp;
  stamp.exists = true;
  stamp.device = status.st_dev;
  stamp.inode = status.st_ino;
  stamp.size = std::uintmax_t(status.st_size);
  stamp.changedNanoseconds = Nanoseconds(status.st_mtim);
  stamp.statusChangedNanoseconds = Nanoseconds(status.st_ctim);
  return stamp;
}

StoredFileStamp StampOfFile(const char* path) {
  struct stat status {};
  // Any failure of stat, not only a missing file, gives the stamp with exists false.
  if (::stat(path, &status) != 0) return {};
  return StampOfStatus(status);
}

// Three absent files give "-;-;-;"; a present one gives five numbers parted by commas.
void AppendText(std::string& text, const StoredFileStamp& stamp) {
  if (!stamp.exists) {
    text += "-;";
    return;
  }
  text += std::to_string(stamp.device) + ',' + std::to_string(stamp.inode) + ',' +
          std::to_string(stamp.size) + ',' + std::to_string(stamp.changedNanoseconds) + ',' +
          std::to_string(stamp.statusChangedNanoseconds) + ';';
}

}  // namespace

TableFileStamp StampOfTableFiles(std::string_view table) {
  const std::string path = std::string(table) + ".db";
  return {StampOfFile(path.c_str()), StampOfFile((path + "-journal").c_str()),
          StampOfFile((path + "-wal").c_str())};
}

TableFileStampReader::TableFileStampReader(std::string_view table)
    : file_(std::string(table) + ".db"), journal_(file_ + "-journal"), log_(file_ + "-wal") {}

TableFileStampReader::~TableFileStampReader() {
  if (fileDescriptor_ >= 0) ::close(fileDescriptor_);
}

TableFileStamp TableFileStampReader::Read() {
  // Taken before the files, so a change of entries during this call can still show at the next
  // one.
  const StoredFileStamp folder = StampOfFile(".");
  // Before the first look the folder's stamp kept is none.
  const bool sameEntries = folder.exists && folder == folder_;
  if (!sameEntries) {
    if (fileDescriptor_ >= 0) ::close(fileDescriptor_);
    // O_PATH opens nothing for reading or writing, so closing it keeps every lock.
    fileDescriptor_ = ::open(file_.c_str(), O_PATH | O_CLOEXEC);
  }
  TableFileStamp stamp;
  struct stat status {};
  // A failed open leaves -1, and the file then counts as absent until the folder's stamp changes.
  if (fileDescriptor_ >= 0 && ::fstat(fileDescriptor_, &status) == 0) {
    stamp.file = StampOfStatus(status);
  }
  // A journal that was there is looked at again even in an unchanged folder, since its contents
  // can grow without moving the folder's stamp.
  if (!sameEntries || last_.journal.exists) stamp.journal = StampOfFile(journal_.c_str());
  if (!sameEntries || last_.log.exists) stamp.log = StampOfFile(log_.c_str());
  folder_ = folder;
  last_ = stamp;
  return stamp;
}

std::string StampText(const TableFileStamp& stamp) {
  std::string text;
  AppendText(text, stamp.file);
  AppendText(text, stamp.journal);
  AppendText(text, stamp.log);
  return text;
}
