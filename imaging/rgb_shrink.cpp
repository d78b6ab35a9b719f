#include "imaging/rgb_shrink.h"

#include <cstring>

RgbShrinker::RgbShrinker(std::uint32_t fromWidth, std::uint32_t fromHeight, std::uint32_t toWidth,
                         std::uint32_t toHeight, bool smooth, std::uint8_t* target,
                         std::size_t stride)
    : fromWidth_(fromWidth),
      fromHeight_(fromHeight),
      toWidth_(toWidth),
      toHeight_(toHeight),
      smooth_(smooth),
      target_(target),
      stride_(stride) {
  if (smooth_) {
    columns_.resize(std::size_t(toWidth_) + 1);
    for (std::uint32_t x = 0; x <= toWidth_; ++x) columns_[x] = ShareStart(x, fromWidth_, toWidth_);
    sums_.assign(std::size_t(toWidth_) * 3, 0);
  } else {
    columns_.resize(toWidth_);
    for (std::uint32_t x = 0; x < toWidth_; ++x) {
      columns_[x] = 3 * std::uint32_t((std::uint64_t(2 * x + 1) * fromWidth_) / (2 * std::uint64_t(toWidth_)));
    }
  }
}

std::uint32_t RgbShrinker::ShareStart(std::uint32_t i, std::uint32_t from, std::uint32_t count) {
  return std::uint32_t(std::uint64_t(i) * from / count);
}

std::uint32_t RgbShrinker::NearestRow(std::uint32_t row) const {
  return std::uint32_t((std::uint64_t(2 * row + 1) * fromHeight_) / (2 * std::uint64_t(toHeight_)));
}

void RgbShrinker::TakeRow(std::uint32_t y, const std::uint8_t* samples) {
  if (nextRow_ >= toHeight_) return;
  if (!smooth_) {
    // Each source row is the nearest of one target row at most, as the target is no taller.
    if (NearestRow(nextRow_) != y) return;
    std::uint8_t* out = target_ + stride_ * nextRow_;
    // Four bytes at a time, the fourth overwritten by the next pixel: every pixel but the last
    // is taken from before the source's last, so the fourth byte is within both rows.
    const std::uint32_t last = toWidth_ - 1;
    for (std::uint32_t x = 0; x < last; ++x, out += 3) std::memcpy(out, samples + columns_[x], 4);
    std::memcpy(out, samples + columns_[last], 3);
    ++nextRow_;
    return;
  }
  std::uint64_t* sum = sums_.data();
  for (std::uint32_t x = 0; x < toWidth_; ++x, sum += 3) {
    const std::uint8_t* in = samples + 3 * std::size_t(columns_[x]);
    const std::uint8_t* end = samples + 3 * std::size_t(columns_[x + 1]);
    std::uint32_t r = 0, g = 0, b = 0;
    for (; in != end; in += 3) {
      r += in[0];
      g += in[1];
      b += in[2];
    }
    sum[0] += r;
    sum[1] += g;
    sum[2] += b;
  }
  // The target row is complete with the last source row of its share.
  if (y + 1 != ShareStart(nextRow_ + 1, fromHeight_, toHeight_)) return;
  const std::uint32_t rows = y + 1 - ShareStart(nextRow_, fromHeight_, toHeight_);
  std::uint8_t* out = target_ + stride_ * nextRow_;
  sum = sums_.data();
  for (std::uint32_t x = 0; x < toWidth_; ++x, sum += 3, out += 3) {
    const std::uint64_t n = std::uint64_t(rows) * (columns_[x + 1] - columns_[x]);
    for (int c = 0; c < 3; ++c) {
      out[c] = std::uint8_t((sum[c] + n / 2) / n);
      sum[c] = 0;
    }
  }
  ++nextRow_;
}
