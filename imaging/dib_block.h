// One memory block holding a packed bitmap, zero-filled unless its filler writes every byte.
// Allocation failure leaves the block empty instead of throwing, so a reader can answer "too
// large for memory".
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>

class DibBlock {
 public:
  DibBlock() = default;
  // A zero-filled block of size bytes; empty when size is 0 or the memory cannot be had.
  static DibBlock Allocate(std::size_t size) {
    DibBlock block;
    if (size == 0) return block;
    block.bytes_.reset(static_cast<std::uint8_t*>(std::calloc(size, 1)));
    if (block.bytes_) block.size_ = size;
    return block;
  }
  // A block whose bytes are left as they come, for a reader that overwrites all of them.
  static DibBlock AllocateForOverwrite(std::size_t size) {
    DibBlock block;
    if (size == 0) return block;
    block.bytes_.reset(static_cast<std::uint8_t*>(std::malloc(size)));
    if (block.bytes_) block.size_ = size;
    return block;
  }

  bool Empty() const { return size_ == 0; }
  std::size_t Size() const { return size_; }
  std::uint8_t* Data() { return bytes_.get(); }
  const std::uint8_t* Data() const { return bytes_.get(); }
  std::span<std::uint8_t> Bytes() { return {bytes_.get(), size_}; }
  std::span<const std::uint8_t> Bytes() const { return {bytes_.get(), size_}; }

 private:
  struct Free {
    void operator()(std::uint8_t* p) const { std::free(p); }
  };
  std::unique_ptr<std::uint8_t, Free> bytes_;
  std::size_t size_ = 0;
};
