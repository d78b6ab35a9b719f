// One run per folder: a run keeps its tables and settings in the folder it starts in, and a
// second run there would work on stale copies of them. A lock file beside the tables keeps the
// second run out; one left behind by a run that died is taken over.
#pragma once

#include <QLockFile>

#include <memory>
#include <string>

inline constexpr const char* kRunLockFileName = "solvenna.lock";
inline constexpr const char* kAlreadyRunsText = "Corvi Solvenna already runs in this folder.";

struct RunLock {
  std::unique_ptr<QLockFile> file;  // held for the run; null when it could not be taken
  bool heldElsewhere = false;       // another live run holds it: this one must end
};

// Takes the lock of directory (ending in "/"). A folder where no lock file can be made (read-only,
// missing) gives no lock and no refusal: the run goes on as it would without one.
RunLock LockRunFolder(const std::string& directory);

// The same, and when another run holds the lock, says so to the user.
RunLock LockRunFolderOrSay(const std::string& directory);
