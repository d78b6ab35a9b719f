#include "platform/tables/table_file_stamp.h"

#include <sys/stat.h>

namespace {

long long Nanoseconds(const timespec& time) { return time.tv_sec * 1000000000LL + time.tv_nsec; }

StoredFileStamp StampOfFile(const char* path) {
  StoredFileStamp stamp;
  struct stat status {};
  if (::stat(path, &status) != 0) return stamp;
  stamp.exists = true;
  stamp.device = status.st_dev;
  stamp.inode = status.st_ino;
  stamp.size = std::uintmax_t(status.st_size);
  stamp.changedNanoseconds = Nanoseconds(status.st_mtim);
  stamp.statusChangedNanoseconds = Nanoseconds(status.st_ctim);
  return stamp;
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

std::string StampText(const TableFileStamp& stamp) {
  std::string text;
  AppendText(text, stamp.file);
  AppendText(text, stamp.journal);
  AppendText(text, stamp.log);
  return text;
}
