#include "app/run_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/dialogs/message_box.h"

HeldRunLock::~HeldRunLock() { ::close(fd_); }

RunLock LockRunFolder(const std::string& directory) {
  if (directory.empty()) return {nullptr, false, "the folder it runs in has no name"};
  const std::string path = directory + kRunLockFileName;
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) return {nullptr, false, std::strerror(errno)};
  // The kernel's lock on the open file, not the file's presence, is what counts: it ends with
  // the process that holds it, however that process ends.
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return {std::make_unique<HeldRunLock>(fd), false, {}};
  const int error = errno;
  ::close(fd);
  if (error == EWOULDBLOCK) return {nullptr, true, {}};
  return {nullptr, false, std::strerror(error)};
}

std::string NoLockText(const std::string& problem) {
  return "Corvi Solvenna could not make its lock file " + std::string(kRunLockFileName) +
         " in this folder (" + problem +
         "). It runs on, but a second copy started in this folder would not be kept out.";
}

RunLock LockRunFolderOrSay(const std::string& directory) {
  RunLock lock = LockRunFolder(directory);
  if (lock.heldElsewhere) {
    MessageBox(nullptr, kAlreadyRunsText, "", mb::kOk | mb::kIconStop);
  } else if (!lock.file) {
    MessageBox(nullptr, NoLockText(lock.problem), "", mb::kOk | mb::kIconExclamation);
  }
  return lock;
}
