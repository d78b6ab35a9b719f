#include "platform/system/file_replacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace {

int failingOperation = 0;  // 0: none
int operationCount = 0;

// Counts one operation for the failure seam; true when this one is to fail.
bool InjectedFailure() {
  if (failingOperation == 0) return false;
  if (++operationCount != failingOperation) return false;
  errno = ENOSPC;
  return true;
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    if (InjectedFailure()) return false;
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes.remove_prefix(std::size_t(written));
  }
  return true;
}

bool Sync(int fd) { return !InjectedFailure() && ::fsync(fd) == 0; }
bool Close(int fd) {
  const bool injected = InjectedFailure();
  return ::close(fd) == 0 && !injected;
}
bool Rename(const std::string& from, const std::string& to) {
  return !InjectedFailure() && std::rename(from.c_str(), to.c_str()) == 0;
}

// The file a path names: a symbolic link's target, so that the link itself stays.
std::string TargetOf(const std::string& path) {
  std::error_code error;
  if (!std::filesystem::is_symlink(path, error)) return path;
  const auto target = std::filesystem::canonical(path, error);
  return error ? path : target.string();
}

// The directory entry's data reaches the disk too, so a rename survives a power cut.
void SyncDirectoryOf(const std::string& path) {
  const std::string dir = std::filesystem::path(path).parent_path().string();
  const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

std::string TemporaryNameBeside(const std::string& path) { return TargetOf(path) + ".new"; }

bool ReplaceFileContents(const std::string& path, std::string_view contents) {
  const std::string target = TargetOf(path);
  std::vector<char> name(target.begin(), target.end());
  for (const char c : std::string_view(".XXXXXX")) name.push_back(c);
  name.push_back('\0');
  const int fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) return false;
  const std::string temporary(name.data());

  // The new file keeps the old one's permissions; a new file gets those the umask allows.
  struct stat old {};
  if (::stat(target.c_str(), &old) == 0) {
    ::fchmod(fd, old.st_mode & 07777);
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
  }
  const bool written = WriteAll(fd, contents) && Sync(fd);
  if (!Close(fd) || !written || !Rename(temporary, target)) {
    std::remove(temporary.c_str());
    return false;
  }
  SyncDirectoryOf(target);
  return true;
}

bool CommitFinishedFile(const std::string& finished, const std::string& path) {
  const int fd = ::open(finished.c_str(), O_RDONLY | O_CLOEXEC);
  const bool synced = fd >= 0 && Sync(fd);
  if (fd >= 0 && !Close(fd)) {
    std::remove(finished.c_str());
    return false;
  }
  if (!synced || !Rename(finished, TargetOf(path))) {
    std::remove(finished.c_str());
    return false;
  }
  SyncDirectoryOf(path);
  return true;
}

ScopedFileOperationFailure::ScopedFileOperationFailure(int failAt) {
  failingOperation = failAt;
  operationCount = 0;
}
ScopedFileOperationFailure::~ScopedFileOperationFailure() { failingOperation = 0; }
bool ScopedFileOperationFailure::Fired() const { return operationCount >= failingOperation; }
