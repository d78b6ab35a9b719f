// One run per folder: a run keeps its tables and settings in the folder it starts in, and a
// second run there would work on stale copies of them. A lock file beside the tables keeps the
// second run out; one left behind by a run that died is taken over.
#pragma once

#include <memory>
#include <string>

inline constexpr const char* kRunLockFileName = "solvenna.lock";
inline constexpr const char* kAlreadyRunsText = "Corvi Solvenna already runs in this folder.";

// The lock file, open and locked for as long as this lives; the lock goes with the process,
// so a run that dies leaves none that counts.
class HeldRunLock {
 public:
  explicit HeldRunLock(int fd) : fd_(fd) {}
  ~HeldRunLock();
  HeldRunLock(const HeldRunLock&) = delete;
  HeldRunLock& operator=(const HeldRunLock&) = delete;

 private:
  int fd_;
};

struct RunLock {
  std::unique_ptr<HeldRunLock> file;  // held for the run; null when it could not be taken
  bool heldElsewhere = false;         // another live run holds it: this one must end
  std::string problem;                // why no lock could be made, when neither of the above
};

// Takes the lock of directory (ending in "/"), a name of bytes as the file system gives it,
// whether or not it reads as text.
RunLock LockRunFolder(const std::string& directory);

// What the user is told when no lock could be made: the run goes on, unguarded.
std::string NoLockText(const std::string& problem);

// The same as LockRunFolder, and says so to the user when another run holds the lock or when
// no lock could be made.
RunLock LockRunFolderOrSay(const std::string& directory);
