/*
 * Collects stream output in a 64 KiB buffer and passes it to a temporary file that takes the
 * target's name at the end. overflow and sync both empty the buffer through Flush; Commit flushes,
 * syncs, names and renames in that order, and destruction without Commit drops the temporary. The
 * buffer shares fd_ by reference, so it sees the file opened after its own construction, and -1
 * means no open file.
 */
#include "schedule/ics_file_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>

namespace {

std::string FolderOf(const std::string& path) {
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  return parent.empty() ? std::string(".") : parent.string();
}

}  // namespace

ReplacingFile::Buffer::Buffer(int& fd) : fd_(fd), bytes_(64 * 1024) {
  setp(bytes_.data(), bytes_.data() + bytes_.size());
}

bool ReplacingFile::Buffer::Flush() {
  const char* at = pbase();
  // write may take only part of the bytes or be interrupted by a signal, so the loop goes on from
  // where the last call stopped.
  while (at < pptr()) {
    if (fd_ < 0) return false;
    const ssize_t written = ::write(fd_, at, std::size_t(pptr() - at));
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    at += written;
  }
  setp(bytes_.data(), bytes_.data() + bytes_.size());
  return true;
}

ReplacingFile::Buffer::int_type ReplacingFile::Buffer::overflow(int_type c) {
  if (!Flush()) return traits_type::eof();
  if (!traits_type::eq_int_type(c, traits_type::eof())) {
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
  }
  return traits_type::not_eof(c);
}

ReplacingFile::ReplacingFile(std::string path) : path_(std::move(path)), part_(path_ + ".part") {
  fd_ = ::open(FolderOf(path_).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0644);
  unnamed_ = fd_ >= 0;
  if (!unnamed_) fd_ = ::open(part_.c_str(), O_CREAT | O_TRUNC | O_WRONLY | O_CLOEXEC, 0644);
  if (fd_ < 0) stream_.setstate(std::ios::badbit);
}

ReplacingFile::~ReplacingFile() { Drop(); }

void ReplacingFile::Drop() {
  if (fd_ < 0) return;
  ::close(fd_);
  fd_ = -1;
  if (!unnamed_) std::remove(part_.c_str());
}

bool ReplacingFile::Commit() {
  if (fd_ < 0) return false;
  bool written = bool(stream_.flush()) && ::fsync(fd_) == 0;
  if (written && unnamed_) {
    // The file is named only now; a stale name left by a run killed at this point goes first.
    std::remove(part_.c_str());
    // linkat does not replace an existing name, so the file is first linked as the ".part" name,
    // and the rename then puts it over the old one.
    const std::string self = "/proc/self/fd/" + std::to_string(fd_);
    written = ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, part_.c_str(), AT_SYMLINK_FOLLOW) == 0;
  }
  const bool closed = ::close(fd_) == 0;
  fd_ = -1;
  if (written && closed && std::rename(part_.c_str(), path_.c_str()) == 0) return true;
  std::remove(part_.c_str());
  return false;
}
