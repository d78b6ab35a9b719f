// The bytes of a GIF file, read forward. The file is either wholly in memory or streamed from
// an open file through a bounded window. The end of the file is noticed here and only here:
// once a read finds it, Ended() stays true and every later read answers zeros.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>

class GifByteReader {
 public:
  explicit GifByteReader(std::span<const std::uint8_t> bytes);
  static constexpr std::size_t kDefaultWindowBytes = 64 * 1024;

  // Streams from file, which the caller keeps open while the reader is used, windowBytes
  // (at least 1) at a time.
  explicit GifByteReader(std::FILE* file, std::size_t windowBytes = kDefaultWindowBytes);
  GifByteReader(const GifByteReader&) = delete;
  GifByteReader& operator=(const GifByteReader&) = delete;

  // The next byte, or 0 at the end of the file.
  std::uint8_t Byte() {
    if (next_ == end_ && !Refill()) return 0;
    return *next_++;
  }
  // Fills out; at the end of the file the rest of out is zeroed and false is answered.
  bool Read(std::span<std::uint8_t> out);
  // Passes over n bytes; false if the file ended first.
  bool Skip(std::size_t n);
  // The next n bytes (n at most 255) without copying where the window holds them, else copied
  // into scratch. Fewer than n only at the end of the file.
  std::span<const std::uint8_t> Block(std::size_t n, std::span<std::uint8_t, 255> scratch);

  bool Ended() const { return ended_; }

 private:
  // Makes the window non-empty; false (and Ended) when the file has no more bytes.
  bool Refill();

  const std::uint8_t* next_ = nullptr;
  const std::uint8_t* end_ = nullptr;
  std::FILE* file_ = nullptr;
  std::size_t windowBytes_ = 0;
  std::unique_ptr<std::uint8_t[]> window_;
  bool ended_ = false;
};
