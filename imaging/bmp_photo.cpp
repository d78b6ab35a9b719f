#include "imaging/bmp_photo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "imaging/decode_budget.h"

namespace {

constexpr int kMaxChunksPerRead = 1024;  // at most IOV_MAX segments per readv

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int Get() const { return fd_; }

 private:
  int fd_;
};

// Length of the regular file open in fd, or -1.
std::int64_t RegularFileLength(int fd) {
  struct stat status {};
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) return -1;
  return std::int64_t(status.st_size);
}

// Fills size bytes at destination from fd, chunk after chunk of the transfer size, many chunks
// to a call. The one place that notices the end of the file: false when it comes first.
bool ReadChunks(int fd, std::uint8_t* destination, std::size_t size) {
  std::size_t position = 0;
  while (position < size) {
    std::array<iovec, kMaxChunksPerRead> chunks;
    int count = 0;
    for (std::size_t at = position; at < size && count < kMaxChunksPerRead; ++count) {
      const std::size_t chunk = std::min(size - at, kBmpTransferSize);
      chunks[std::size_t(count)] = {destination + at, chunk};
      at += chunk;
    }
    const ssize_t got = ::readv(fd, chunks.data(), count);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    position += std::size_t(got);
  }
  return true;
}

PhotoFailure BmpFailure(BmpStatus status) {
  switch (status) {
    case BmpStatus::kOk: return PhotoFailure::kNone;
    case BmpStatus::kUnsupported: return PhotoFailure::kUnsupported;
    case BmpStatus::kTooLarge: return PhotoFailure::kTooLargeForMemory;
    default: return PhotoFailure::kDamaged;
  }
}

struct CopiedBlock {
  DibBlock block;
  PhotoFailure failure = PhotoFailure::kNone;
};

// Copies the next size bytes of fd into one new block in chunks of the transfer size. The first
// chunk goes through the transfer buffer, so the header is checked before the block is
// allocated; the others are read straight into the block, which needs no second copy. An empty
// block and the reason on any failure.
CopiedBlock CopyInChunks(int fd, std::size_t size) {
  const std::size_t first = std::min(size, kBmpTransferSize);
  DibBlock buffer = DibBlock::AllocateForOverwrite(first);
  if (buffer.Empty()) return {{}, PhotoFailure::kTooLargeForMemory};
  if (!ReadChunks(fd, buffer.Data(), first)) return {{}, PhotoFailure::kCannotOpen};
  if (const BmpStatus header = CheckBmpHeader(buffer.Bytes()); header != BmpStatus::kOk)
    return {{}, BmpFailure(header)};
  DibBlock block = DibBlock::AllocateForOverwrite(size);
  if (block.Empty()) return {{}, PhotoFailure::kTooLargeForMemory};
  std::memcpy(block.Data(), buffer.Data(), first);
  buffer = DibBlock();
  if (!ReadChunks(fd, block.Data() + first, size - first)) return {{}, PhotoFailure::kCannotOpen};
  return {std::move(block)};
}

}  // namespace

int TBmpPhoto::Load(const char* path) {
  ClearReason();
  if (data->HasDib()) ResetData();
  fileLength = -1;
  // Without blocking, so that a special file among the photos cannot stall the program.
  const FileDescriptor file(::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (file.Get() < 0) return Refuse(PhotoFailure::kCannotOpen);
  const std::int64_t length = RegularFileLength(file.Get());
  if (length < 0) return Refuse(PhotoFailure::kCannotOpen);
  if (length <= INT32_MAX) fileLength = std::int32_t(length);
  if (length < std::int64_t(kBmpFileHeaderSize) ||
      !ReadChunks(file.Get(), fileHeader.data(), fileHeader.size()) || fileHeader[0] != 'B' ||
      fileHeader[1] != 'M')
    return Refuse(PhotoFailure::kNotAPhoto);
  if (length < std::int64_t(kBmpFileHeaderSize + bih::kSize))
    return Refuse(PhotoFailure::kDamaged, length);
  // The block and the transfer buffer are held at once.
  if (!DecodeFitsBudget(std::uint64_t(length) - kBmpFileHeaderSize + kBmpTransferSize))
    return Refuse(PhotoFailure::kTooLargeForMemory);

  CopiedBlock copied = CopyInChunks(file.Get(), std::size_t(length) - kBmpFileHeaderSize);
  if (copied.block.Empty()) return Refuse(copied.failure);
  DibBlock block = std::move(copied.block);
  const BmpMeasure measure = MeasureBmp(block.Bytes(), ReadLe32(fileHeader.data() + 10));
  if (measure.status != BmpStatus::kOk) return Refuse(BmpFailure(measure.status));
  if (!IsNormalBmp(measure.layout)) NormaliseBmp(block.Bytes(), measure.layout);
  data->AdoptDib(std::move(block));
  return 1;
}
