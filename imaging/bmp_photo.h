// The photo of a Windows bitmap file: everything behind the 14-byte file header is the packed
// bitmap, copied as it is; files in older or newer layouts are rewritten into the one the
// drawing reads.
#pragma once

#include <array>
#include <cstdint>

#include "imaging/bmp_layout.h"
#include "imaging/photo.h"

// Size of the chunks the file is copied in, and of the buffer the first chunk passes.
inline constexpr std::size_t kBmpTransferSize = 30720;

class TBmpPhoto : public TPhoto {
 public:
  // Reads the file; 1 on success, 0 for a file that cannot be read, does not begin with "BM",
  // has an OS/2 header, is shorter than its headers claim or is beyond the photo limits.
  int Load(const char* path) override;

  // The file header as read, and the file's length (-1 when it could not be opened).
  const std::array<std::uint8_t, kBmpFileHeaderSize>& FileHeader() const { return fileHeader; }
  std::int32_t FileLength() const { return fileLength; }

 private:
  std::array<std::uint8_t, kBmpFileHeaderSize> fileHeader{};
  std::int32_t fileLength = -1;
};
