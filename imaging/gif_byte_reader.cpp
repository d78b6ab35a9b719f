/*
 * Serves bytes from the range between next_ and end_, whether that is the whole file in memory or
 * the current window of a stream. The reading methods drain this range and call Refill only once
 * it is empty, so the end is noticed by the read that needs a missing byte, not by the one taking
 * the last.
 */
#include "imaging/gif_byte_reader.h"

#include <algorithm>
#include <cstring>

GifByteReader::GifByteReader(std::span<const std::uint8_t> bytes)
    : next_(bytes.data()), end_(bytes.data() + bytes.size()) {}

GifByteReader::GifByteReader(std::FILE* file, std::size_t windowBytes)
    : file_(file),
      windowBytes_(std::max<std::size_t>(windowBytes, 1)),
      window_(std::make_unique_for_overwrite<std::uint8_t[]>(windowBytes_)) {}

// Without a file_ the bytes in memory are all there is, so the first call ends the reader.
bool GifByteReader::Refill() {
  if (!ended_ && file_) {
    const std::size_t got = std::fread(window_.get(), 1, windowBytes_, file_);
    if (got > 0) {
      next_ = window_.get();
      end_ = next_ + got;
      return true;
    }
  }
  ended_ = true;
  return false;
}

bool GifByteReader::Read(std::span<std::uint8_t> out) {
  std::size_t done = 0;
  while (done < out.size()) {
    if (next_ == end_ && !Refill()) {
      std::fill(out.begin() + done, out.end(), 0);
      return false;
    }
    const std::size_t n = std::min<std::size_t>(out.size() - done, end_ - next_);
    std::memcpy(out.data() + done, next_, n);
    next_ += n;
    done += n;
  }
  return true;
}

bool GifByteReader::Skip(std::size_t n) {
  while (n > 0) {
    if (next_ == end_ && !Refill()) return false;
    const std::size_t step = std::min<std::size_t>(n, end_ - next_);
    next_ += step;
    n -= step;
  }
  return true;
}

std::span<const std::uint8_t> GifByteReader::Block(std::size_t n,
                                                   std::span<std::uint8_t, 255> scratch) {
  // This span points into the window itself, so a later refill overwrites it.
  if (std::size_t(end_ - next_) >= n) {
    const std::uint8_t* start = next_;
    next_ += n;
    return {start, n};
  }
  std::size_t done = 0;
  while (done < n) {
    if (next_ == end_ && !Refill()) break;
    const std::size_t step = std::min<std::size_t>(n - done, end_ - next_);
    std::memcpy(scratch.data() + done, next_, step);
    next_ += step;
    done += step;
  }
  return {scratch.data(), done};
}
