// Replacing a file's contents so that it is either entirely old or entirely new: the new bytes
// go to a temporary file beside it, are written, flushed and synced with every step checked,
// and only then renamed over the old one. A full disk or any other failure leaves the old
// file exactly as it was. The temporary has no name until it is complete, where the file
// system allows, so a process killed meanwhile leaves nothing behind; elsewhere it is
// PartNameOf(path), which the next write removes before it starts.
#pragma once

#include <string>
#include <string_view>

// Writes contents as the file at path (following a symbolic link to its target). True when
// the new contents are in place; false, with the old file untouched, no temporary file left
// behind and errno telling why, otherwise.
bool ReplaceFileContents(const std::string& path, std::string_view contents);

// The name of the temporary file that ReplaceFileContents may use for path.
std::string PartNameOf(const std::string& path);

// Moves a finished file (written by someone else, such as a print engine) into place at path
// after syncing it to disk; the finished file is removed when that fails.
bool CommitFinishedFile(const std::string& finished, const std::string& path);

// A temporary name beside path for a file that CommitFinishedFile later moves into place.
std::string TemporaryNameBeside(const std::string& path);

// What the test seam below makes of the operation it picks: a failure as on a full disk, or
// the end of the process there, as when it is killed.
enum class FileFault { kFail, kDie };

// Test seam: while it exists, the failAt-th file operation (write, sync, close or rename) of
// the functions above fails as on a full disk (counting from 1), or ends the process.
class ScopedFileOperationFailure {
 public:
  explicit ScopedFileOperationFailure(int failAt, FileFault fault = FileFault::kFail);
  ~ScopedFileOperationFailure();
  ScopedFileOperationFailure(const ScopedFileOperationFailure&) = delete;
  ScopedFileOperationFailure& operator=(const ScopedFileOperationFailure&) = delete;

  // Whether the failure was met: false once failAt is past the last operation.
  bool Fired() const;
};

// Test seam: while it exists, ReplaceFileContents works as on a file system without unnamed
// temporary files.
class ScopedNoUnnamedTemporaries {
 public:
  ScopedNoUnnamedTemporaries();
  ~ScopedNoUnnamedTemporaries();
  ScopedNoUnnamedTemporaries(const ScopedNoUnnamedTemporaries&) = delete;
  ScopedNoUnnamedTemporaries& operator=(const ScopedNoUnnamedTemporaries&) = delete;
};
