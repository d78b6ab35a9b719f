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
  if (::stat(path, &status) != 0) return {};
  return StampOfStatus(status);
}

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
  // One buffer for the three names, as this runs at every listing of a day.
  std::string path;
  path.reserve(table.size() + 12);
  path.append(table).append(".db");
  const std::size_t db = path.size();
  const StoredFileStamp file = StampOfFile(path.c_str());
  const StoredFileStamp journal = StampOfFile(path.append("-journal").c_str());
  path.resize(db);
  return {file, journal, StampOfFile(path.append("-wal").c_str())};
}

TableFileStampReader::TableFileStampReader(std::string_view table)
    : file_(std::string(table) + ".db"), journal_(file_ + "-journal"), log_(file_ + "-wal") {}

TableFileStampReader::~TableFileStampReader() {
  if (fileDescriptor_ >= 0) ::close(fileDescriptor_);
}

TableFileStamp TableFileStampReader::Read() {
  const StoredFileStamp folder = StampOfFile(".");
  const bool sameEntries = read_ && folder.exists && folder == folder_;
  if (!sameEntries) {
    if (fileDescriptor_ >= 0) ::close(fileDescriptor_);
    // O_PATH opens nothing for reading or writing, so closing it keeps every lock.
    fileDescriptor_ = ::open(file_.c_str(), O_PATH | O_CLOEXEC);
  }
  TableFileStamp stamp;
  struct stat status {};
  if (fileDescriptor_ >= 0 && ::fstat(fileDescriptor_, &status) == 0) {
    stamp.file = StampOfStatus(status);
  }
  if (!sameEntries || last_.journal.exists) stamp.journal = StampOfFile(journal_.c_str());
  if (!sameEntries || last_.log.exists) stamp.log = StampOfFile(log_.c_str());
  read_ = true;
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
