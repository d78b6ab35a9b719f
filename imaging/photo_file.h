// Opening a photo file for a reader: without blocking, so that a special file among the photos
// (a named pipe, a device) cannot stall the program, and only when it is a regular file.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>

struct ClosePhotoFile {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using PhotoFile = std::unique_ptr<std::FILE, ClosePhotoFile>;

// The regular file at path open for reading, and its length; null when it cannot be opened or
// is no regular file.
PhotoFile OpenPhotoFile(const char* path, std::uint64_t& length);
