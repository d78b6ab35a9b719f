/*
 * The type is checked on the open descriptor, not the path, so the file tested is the one later
 * read.
 */
#include "imaging/photo_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

PhotoFile OpenPhotoFile(const char* path, std::uint64_t& length) {
  length = 0;
  const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat status {};
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(fd);
    return nullptr;
  }
  // On success the stream owns fd; on failure fd must still be closed by hand.
  PhotoFile file(::fdopen(fd, "rb"));
  if (!file) {
    ::close(fd);
    return nullptr;
  }
  length = std::uint64_t(status.st_size);
  return file;
}
