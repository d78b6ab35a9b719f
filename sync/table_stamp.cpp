#include "sync/table_stamp.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <filesystem>

namespace {

void AddFile(std::string& stamp, const std::string& path, bool header) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) {
    stamp += "-;";
    return;
  }
  stamp += std::to_string(status.st_size) + "," + std::to_string(status.st_mtim.tv_sec) + "." +
           std::to_string(status.st_mtim.tv_nsec) + "," + std::to_string(status.st_ino);
  if (header) {
    std::array<unsigned char, 4> counter{};
    if (const int file = ::open(path.c_str(), O_RDONLY | O_CLOEXEC); file >= 0) {
      if (::pread(file, counter.data(), counter.size(), 24) != 4) counter = {};
      ::close(file);
    }
    stamp += "," + std::to_string((unsigned(counter[0]) << 24) | (unsigned(counter[1]) << 16) |
                                  (unsigned(counter[2]) << 8) | unsigned(counter[3]));
  }
  stamp += ";";
}

}  // namespace

std::string TablesStamp(const std::vector<std::string_view>& tables) {
  std::error_code error;
  const std::filesystem::path folder = std::filesystem::current_path(error);
  if (error) return {};
  std::string stamp;
  for (std::string_view table : tables) {
    const std::string path = (folder / (std::string(table) + ".db")).string();
    stamp += path + ":";
    AddFile(stamp, path, true);
    AddFile(stamp, path + "-journal", false);
    AddFile(stamp, path + "-wal", false);
    stamp += "\n";
  }
  return stamp;
}
