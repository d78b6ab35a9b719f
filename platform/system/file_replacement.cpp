#include "platform/system/file_replacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {

int failingOperation = 0;  // 0: none
int operationCount = 0;
FileFault failingFault = FileFault::kFail;
bool unnamedTemporariesOff = false;

// Counts one operation for the failure seam; true when this one is to fail.
bool InjectedFailure() {
  if (failingOperation == 0) return false;
  if (++operationCount != failingOperation) return false;
  if (failingFault == FileFault::kDie) std::_Exit(1);
  errno = ENOSPC;
  return true;
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    if (InjectedFailure()) return false;
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written == 0) errno = ENOSPC;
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

std::string DirectoryOf(const std::string& path) {
  const std::string dir = std::filesystem::path(path).parent_path().string();
  return dir.empty() ? "." : dir;
}

// The directory entry's data reaches the disk too, so a rename survives a power cut.
void SyncDirectoryOf(const std::string& path) {
  const int fd = ::open(DirectoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// The new file keeps the old one's permissions; a new file gets those the umask allows.
void TakePermissions(int fd, const std::string& target) {
  struct stat old {};
  if (::stat(target.c_str(), &old) == 0) {
    ::fchmod(fd, old.st_mode & 07777);
    return;
  }
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);
}

// Gives the unnamed file of fd the name part, taking the place of a stale file of that name.
// Linking by descriptor needs a privilege; through /proc it needs none.
bool LinkUnnamed(int fd, const std::string& part) {
  ::unlink(part.c_str());
  if (::linkat(fd, "", AT_FDCWD, part.c_str(), AT_EMPTY_PATH) == 0) return true;
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  return ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, part.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

enum class Outcome { kDone, kFailed, kUnavailable };

// The contents go to a file without a name, which a killed process cannot leave behind; it is
// named only once complete, for the moment before the rename.
Outcome ReplaceThroughUnnamedFile(const std::string& target, const std::string& part,
                                  std::string_view contents) {
  if (unnamedTemporariesOff) return Outcome::kUnavailable;
  const int fd = ::open(DirectoryOf(target).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (fd < 0) return Outcome::kUnavailable;
  TakePermissions(fd, target);
  if (!WriteAll(fd, contents) || !Sync(fd)) {
    const int error = errno;
    ::close(fd);
    errno = error;
    return Outcome::kFailed;
  }
  if (!LinkUnnamed(fd, part)) {
    ::close(fd);
    return Outcome::kUnavailable;
  }
  if (!Close(fd) || !Rename(part, target)) {
    const int error = errno;
    ::unlink(part.c_str());
    errno = error;
    return Outcome::kFailed;
  }
  return Outcome::kDone;
}

// Where a file system has no unnamed files, the temporary has a name of its own beside the
// target, so the next write finds one a killed process left and starts it afresh.
bool ReplaceThroughNamedFile(const std::string& target, const std::string& part,
                             std::string_view contents) {
  ::unlink(part.c_str());
  const int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  TakePermissions(fd, target);
  bool done = WriteAll(fd, contents) && Sync(fd);
  int error = errno;
  if (!Close(fd) && done) {
    done = false;
    error = errno;
  }
  if (done && !Rename(part, target)) {
    done = false;
    error = errno;
  }
  if (!done) {
    ::unlink(part.c_str());
    errno = error;
  }
  return done;
}

}  // namespace

std::string TemporaryNameBeside(const std::string& path) { return TargetOf(path) + ".new"; }

std::string PartNameOf(const std::string& path) { return TargetOf(path) + ".part"; }

bool ReplaceFileContents(const std::string& path, std::string_view contents) {
  const std::string target = TargetOf(path);
  const std::string part = PartNameOf(path);
  bool done = false;
  switch (ReplaceThroughUnnamedFile(target, part, contents)) {
    case Outcome::kDone:
      done = true;
      break;
    case Outcome::kFailed:
      return false;
    case Outcome::kUnavailable:
      done = ReplaceThroughNamedFile(target, part, contents);
      break;
  }
  if (done) SyncDirectoryOf(target);
  return done;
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

ScopedFileOperationFailure::ScopedFileOperationFailure(int failAt, FileFault fault) {
  failingOperation = failAt;
  operationCount = 0;
  failingFault = fault;
}
ScopedFileOperationFailure::~ScopedFileOperationFailure() {
  failingOperation = 0;
  failingFault = FileFault::kFail;
}
bool ScopedFileOperationFailure::Fired() const { return operationCount >= failingOperation; }

ScopedNoUnnamedTemporaries::ScopedNoUnnamedTemporaries() { unnamedTemporariesOff = true; }
ScopedNoUnnamedTemporaries::~ScopedNoUnnamedTemporaries() { unnamedTemporariesOff = false; }
