/*
 * Divides the writable destination area into horizontal bands and stretches them in parallel. Each
 * band calls StretchPackedDib with the full dest and source but a target cut to its own rows, so
 * its samples match those of an undivided stretch. Bands share no output rows and need no locking.
 */
#include "platform/drawing/packed_dib_bands.h"

#include <QSemaphore>
#include <QThreadPool>

#include <algorithm>
#include <vector>

namespace {

constexpr std::int64_t kPixelsPerBand = 256 * 1024;
constexpr int kMaxBands = 4;

}  // namespace

Rect StretchPackedDibInBands(const PackedDib& dib, const Rect& dest, const Rect& source,
                             const PixelBuffer& target) {
  const Rect area = IntersectRects(StretchedArea(dib, dest, source), target.area);
  if (area.IsEmpty()) return {};
  const std::int64_t pixels = std::int64_t(area.Width()) * area.Height();
  // A 1000 by 1000 area gives 1000000 / 262144 = 3 bands, or fewer when idealThreadCount is lower.
  const int bands = dib.IsRunLength() ? 1
                                      : int(std::clamp<std::int64_t>(
                                            pixels / kPixelsPerBand, 1,
                                            std::min(kMaxBands, QThread::idealThreadCount())));
  if (bands == 1) return StretchPackedDib(dib, dest, source, target);

  const auto band = [&](int i) {
    PixelBuffer part = target;
    // Neighbours meet without gap or overlap: 10 rows in 3 bands give 0-3, 3-6 and 6-10.
    part.area.top = area.top + int(std::int64_t(area.Height()) * i / bands);
    part.area.bottom = area.top + int(std::int64_t(area.Height()) * (i + 1) / bands);
    part.area.left = area.left;
    part.area.right = area.right;
    part.pixels = target.pixels + (part.area.top - target.area.top) * target.stride +
                  (area.left - target.area.left);
    StretchPackedDib(dib, dest, source, part);
  };
  QSemaphore done;
  int started = 0;
  for (int i = 1; i < bands; ++i) {
    // A band no free thread takes is done here, so waiting never depends on a busy pool.
    if (QThreadPool::globalInstance()->tryStart([&, i] {
          band(i);
          done.release();
        })) {
      ++started;
    } else {
      band(i);
    }
  }
  band(0);
  // The tasks use locals of this call by reference, so it must outlast them.
  done.acquire(started);
  return area;
}
