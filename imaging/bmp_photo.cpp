#include "imaging/bmp_photo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

#include "imaging/photo_limits.h"

namespace {

struct CloseFile {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, CloseFile>;

// Length of a regular file by name, or -1. Opened without blocking so that a special file
// among the photos cannot stall the program.
std::int64_t RegularFileLength(const char* path) {
  const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat status {};
  const bool regular = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
  ::close(fd);
  return regular ? std::int64_t(status.st_size) : -1;
}

// Copies the next size bytes of file into one new block through the transfer buffer. The
// header is checked from the first chunk, before the block is allocated. Empty on any failure.
DibBlock CopyInChunks(std::FILE* file, std::size_t size) {
  DibBlock buffer = DibBlock::Allocate(kBmpTransferSize);
  if (buffer.Empty()) return {};
  DibBlock block;
  for (std::size_t position = 0; position < size;) {
    const std::size_t chunk = std::min(size - position, kBmpTransferSize);
    if (std::fread(buffer.Data(), 1, chunk, file) != chunk) return {};
    if (position == 0) {
      if (CheckBmpHeader({buffer.Data(), chunk}) != BmpStatus::kOk) return {};
      block = DibBlock::Allocate(size);
      if (block.Empty()) return {};
    }
    std::memcpy(block.Data() + position, buffer.Data(), chunk);
    position += chunk;
  }
  return block;
}

}  // namespace

int TBmpPhoto::Load(const char* path) {
  const std::int64_t length = RegularFileLength(path);
  fileLength = length <= INT32_MAX ? std::int32_t(length) : -1;
  if (data->HasDib()) ResetData();
  if (length < std::int64_t(kBmpFileHeaderSize + bih::kSize) ||
      !BitmapBytesWithinLimits(std::uint64_t(length) - kBmpFileHeaderSize))
    return 0;

  const File file(std::fopen(path, "rb"));
  if (!file) return 0;
  if (std::fread(fileHeader.data(), 1, fileHeader.size(), file.get()) != fileHeader.size())
    return 0;
  if (fileHeader[0] != 'B' || fileHeader[1] != 'M') return 0;

  DibBlock block = CopyInChunks(file.get(), std::size_t(length) - kBmpFileHeaderSize);
  if (block.Empty()) return 0;
  const BmpMeasure measure = MeasureBmp(block.Bytes(), ReadLe32(fileHeader.data() + 10));
  if (measure.status != BmpStatus::kOk) return 0;
  if (!IsNormalBmp(measure.layout)) NormaliseBmp(block.Bytes(), measure.layout);
  data->AdoptDib(std::move(block));
  return 1;
}
