#include "imaging/palette_quantiser.h"

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>
#include <vector>

namespace {

// Histogram cells: 5 bits of red, 6 of green, 5 of blue (the eye tells green apart best).
constexpr int kCells = 1 << 16;
constexpr int kBits[3] = {5, 6, 5};
constexpr int kShift[3] = {11, 5, 0};
// How much a step along each axis counts, roughly as it adds to brightness.
constexpr int kWeight[3] = {2, 3, 1};

constexpr int CellOf(int r, int g, int b) { return (r >> 3) << 11 | (g >> 2) << 5 | (b >> 3); }

// A cell's coordinate on axis as an 8-bit sample, its bits repeated into the low ones so that
// the first and last cells stand for 0 and 255.
constexpr int SampleOf(int axis, int coordinate) {
  const int bits = kBits[axis];
  return coordinate << (8 - bits) | coordinate >> (2 * bits - 8);
}

using Histogram = std::vector<std::uint32_t>;

// Pictures are worked on in horizontal bands side by side: as many as the height gives (at least
// 64 rows each, at most 16), so that the result does not depend on the machine.
int BandsOf(std::uint32_t height) { return int(std::clamp<std::uint32_t>(height / 64, 1, 16)); }
std::uint32_t BandStart(std::uint32_t height, int bands, int band) {
  return std::uint32_t(std::uint64_t(height) * std::uint64_t(band) / std::uint64_t(bands));
}

// Runs job(band) for every band on at most kThreads threads, this one among them, each taking
// the next band not yet begun; where no thread can be had, the threads there are do it all.
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
// The fuzzer's coverage counters, which every thread writes, make threads far slower than one.
constexpr int kThreads = 1;
#else
constexpr int kThreads = 16;
#endif

template <typename Job>
void ForEachBand(int bands, Job&& job) {
  std::atomic<int> next{0};
  const auto work = [&] {
    for (int band = next++; band < bands; band = next++) job(band);
  };
  std::vector<std::thread> threads;
  for (int i = 1; i < std::min(bands, kThreads); ++i) {
    try {
      threads.emplace_back(work);
    } catch (const std::system_error&) {
      break;
    }
  }
  work();
  for (std::thread& thread : threads) thread.join();
}

// The colours of a large picture are counted over a regular sample of at most about half a
// million of its pixels (every pixel of every second row, every second pixel of every second
// row, of every fourth row, and so on): as many colours, in the same shares, for a fraction of
// the work. Rows are left out first, as a row left out is never read at all.
constexpr std::uint64_t kCountedPixels = 1 << 19;
struct Sampling {
  std::uint32_t rowStep = 1;
  std::uint32_t columnStep = 1;
};
Sampling SamplingOf(const RgbPicture& picture) {
  const std::uint64_t pixels = std::uint64_t(picture.width) * picture.height;
  Sampling s;
  while (pixels / (std::uint64_t(s.rowStep) * s.columnStep) > kCountedPixels) {
    if (s.columnStep == s.rowStep)
      s.rowStep *= 2;
    else
      s.columnStep *= 2;
  }
  return s;
}

// Counting is quick: a few bands of it are worth their threads.
int CountingBandsOf(std::uint32_t height) { return std::min(BandsOf(height), 4); }

Histogram CountColours(const RgbPicture& picture) {
  const int bands = CountingBandsOf(picture.height);
  std::vector<Histogram> counts(std::size_t(bands), Histogram(kCells, 0));
  const Sampling sampling = SamplingOf(picture);
  ForEachBand(bands, [&](int band) {
    Histogram& mine = counts[std::size_t(band)];
    const std::uint32_t end = BandStart(picture.height, bands, band + 1);
    for (std::uint32_t y = BandStart(picture.height, bands, band); y < end; ++y) {
      if (y % sampling.rowStep != 0) continue;
      const std::uint8_t* p = picture.samples + picture.stride * y;
      const std::uint32_t step = sampling.columnStep;
      for (std::uint32_t x = 0; x < picture.width; x += step, p += 3 * step)
        ++mine[CellOf(p[0], p[1], p[2])];
    }
  });
  for (std::size_t band = 1; band < counts.size(); ++band)
    for (int cell = 0; cell < kCells; ++cell) counts[0][std::size_t(cell)] += counts[band][std::size_t(cell)];
  return std::move(counts[0]);
}

// A box of cells, its bounds inclusive, shrunk to the cells that hold pixels.
struct Box {
  int lo[3];
  int hi[3];
  std::uint64_t population = 0;

  // The weighted length of the longest side in 8-bit units, and that axis.
  int LongestAxis(int* length) const {
    int best = 0;
    *length = -1;
    for (int axis = 0; axis < 3; ++axis) {
      const int l = (hi[axis] - lo[axis]) * (1 << (8 - kBits[axis])) * kWeight[axis];
      if (l > *length) {
        *length = l;
        best = axis;
      }
    }
    return best;
  }
  bool Splittable() const { return lo[0] < hi[0] || lo[1] < hi[1] || lo[2] < hi[2]; }
  std::uint64_t Volume() const {
    std::uint64_t v = 1;
    for (int axis = 0; axis < 3; ++axis)
      v *= std::uint64_t(hi[axis] - lo[axis]) * (1 << (8 - kBits[axis])) * kWeight[axis] + 1;
    return v;
  }
};

// Calls visit(cell, coordinates) for every cell of box.
template <typename Visit>
void ForEachCell(const Box& box, Visit&& visit) {
  int c[3];
  for (c[0] = box.lo[0]; c[0] <= box.hi[0]; ++c[0])
    for (c[1] = box.lo[1]; c[1] <= box.hi[1]; ++c[1])
      for (c[2] = box.lo[2]; c[2] <= box.hi[2]; ++c[2])
        visit(c[0] << kShift[0] | c[1] << kShift[1] | c[2], c);
}

// Shrinks box to the cells that hold pixels and counts them; a box without any keeps its
// bounds and a population of 0.
void Shrink(Box& box, const Histogram& counts) {
  int lo[3] = {255, 255, 255};
  int hi[3] = {-1, -1, -1};
  std::uint64_t population = 0;
  ForEachCell(box, [&](int cell, const int* c) {
    if (counts[cell] == 0) return;
    population += counts[cell];
    for (int axis = 0; axis < 3; ++axis) {
      lo[axis] = std::min(lo[axis], c[axis]);
      hi[axis] = std::max(hi[axis], c[axis]);
    }
  });
  box.population = population;
  if (population == 0) return;
  std::copy(lo, lo + 3, box.lo);
  std::copy(hi, hi + 3, box.hi);
}

// Cuts box across its longest side where half of its pixels lie on either side; the second half
// is returned, box keeps the first.
Box Split(Box& box, const Histogram& counts) {
  int length = 0;
  const int axis = box.LongestAxis(&length);
  std::vector<std::uint64_t> along(std::size_t(box.hi[axis] - box.lo[axis] + 1), 0);
  ForEachCell(box, [&](int cell, const int* c) { along[std::size_t(c[axis] - box.lo[axis])] += counts[cell]; });
  std::uint64_t sum = 0;
  int cut = box.lo[axis];
  for (; cut < box.hi[axis] - 1; ++cut) {
    sum += along[std::size_t(cut - box.lo[axis])];
    if (2 * sum >= box.population) break;
  }
  Box second = box;
  box.hi[axis] = cut;
  second.lo[axis] = cut + 1;
  Shrink(box, counts);
  Shrink(second, counts);
  return second;
}

// Each box's colour: the average of the pixels in its cells.
std::vector<RgbColor> AveragesOf(const std::vector<Box>& boxes, const RgbPicture& picture) {
  std::vector<std::uint8_t> boxOf(kCells, 0);
  for (std::size_t i = 0; i < boxes.size(); ++i)
    ForEachCell(boxes[i], [&](int cell, const int*) { boxOf[std::size_t(cell)] = std::uint8_t(i); });
  const int bands = CountingBandsOf(picture.height);
  std::vector<std::uint64_t> sums(std::size_t(bands) * 256 * 4, 0);
  const Sampling sampling = SamplingOf(picture);
  ForEachBand(bands, [&](int band) {
    std::uint64_t* mine = sums.data() + std::size_t(band) * 256 * 4;
    const std::uint32_t end = BandStart(picture.height, bands, band + 1);
    for (std::uint32_t y = BandStart(picture.height, bands, band); y < end; ++y) {
      if (y % sampling.rowStep != 0) continue;
      const std::uint8_t* p = picture.samples + picture.stride * y;
      const std::uint32_t step = sampling.columnStep;
      for (std::uint32_t x = 0; x < picture.width; x += step, p += 3 * step) {
        std::uint64_t* sum = mine + 4 * boxOf[std::size_t(CellOf(p[0], p[1], p[2]))];
        sum[0] += p[0];
        sum[1] += p[1];
        sum[2] += p[2];
        ++sum[3];
      }
    }
  });
  std::vector<RgbColor> colours;
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    std::uint64_t sum[4] = {0, 0, 0, 0};
    for (int band = 0; band < bands; ++band)
      for (int c = 0; c < 4; ++c) sum[c] += sums[(std::size_t(band) * 256 + i) * 4 + std::size_t(c)];
    const std::uint64_t n = std::max<std::uint64_t>(sum[3], 1);
    colours.push_back({std::uint8_t((sum[0] + n / 2) / n), std::uint8_t((sum[1] + n / 2) / n),
                       std::uint8_t((sum[2] + n / 2) / n)});
  }
  return colours;
}

// The box to cut next: the most crowded while half the colours are still to come, then the
// largest, so that small but distinct parts of the picture also get colours of their own.
Box* NextToSplit(std::vector<Box>& boxes, bool byPopulation) {
  Box* best = nullptr;
  std::uint64_t bestValue = 0;
  for (Box& box : boxes) {
    if (!box.Splittable()) continue;
    const std::uint64_t value = byPopulation ? box.population : box.Volume();
    if (!best || value > bestValue) {
      best = &box;
      bestValue = value;
    }
  }
  return best;
}

// The nearest palette colour for each histogram cell, found when a cell is first met. An entry
// packs the palette index (low byte) with the colour's red, green and blue above it.
class NearestColours {
 public:
  explicit NearestColours(const QuantisedPalette& palette) : count_(palette.count) {
    // The colours ordered by green, the axis that counts most, so that a search can start at a
    // cell's green and stop where green alone is already farther than the best found.
    std::array<int, 256> order{};
    for (int i = 0; i < count_; ++i) order[std::size_t(i)] = i;
    std::stable_sort(order.begin(), order.begin() + count_, [&](int a, int b) {
      return palette.colours[std::size_t(a)].green < palette.colours[std::size_t(b)].green;
    });
    for (int k = 0; k < count_; ++k) {
      const int i = order[std::size_t(k)];
      const RgbColor& c = palette.colours[std::size_t(i)];
      sorted_[std::size_t(k)] = {c.red, c.green, c.blue, i};
      packed_[i] = std::uint32_t(i) | std::uint32_t(c.red) << 8 | std::uint32_t(c.green) << 16 |
                   std::uint32_t(c.blue) << 24;
    }
    // Every 32-bit value could be some palette's entry; index 0 with the opposite of its colour
    // is never this palette's.
    unknown_ = packed_[0] ^ 0xFFFFFF00u;
    entries_.assign(kCells, unknown_);
  }

  // Bands ask at once: an entry is the same whoever finds it, so each is read and written
  // whole and in no particular order.
  std::uint32_t For(int cell) {
    const std::uint32_t entry =
        std::atomic_ref<std::uint32_t>(entries_[std::size_t(cell)]).load(std::memory_order_relaxed);
    return entry != unknown_ ? entry : Find(cell);
  }

 private:
  struct Colour {
    int red, green, blue, index;
  };

  // The nearest colour, the lowest index among equally near ones.
  std::uint32_t Find(int cell) const {
    const int r = SampleOf(0, cell >> kShift[0]);
    const int g = SampleOf(1, (cell >> kShift[1]) & 63);
    const int b = SampleOf(2, cell & 31);
    int least = 0x7FFFFFFF;
    int best = 0;
    // Returns false once green alone puts colour (and all beyond it) farther than the best.
    const auto consider = [&](const Colour& colour) {
      const int dg = (g - colour.green) * kWeight[1];
      if (dg * dg > least) return false;
      const int dr = (r - colour.red) * kWeight[0];
      const int db = (b - colour.blue) * kWeight[2];
      const int distance = dr * dr + dg * dg + db * db;
      if (distance < least || (distance == least && colour.index < best)) {
        least = distance;
        best = colour.index;
      }
      return true;
    };
    const Colour* begin = sorted_.data();
    const Colour* end = begin + count_;
    const Colour* start =
        std::lower_bound(begin, end, g, [](const Colour& c, int green) { return c.green < green; });
    for (const Colour* up = start; up != end && consider(*up); ++up) {
    }
    for (const Colour* down = start; down != begin && consider(*(down - 1)); --down) {
    }
    std::atomic_ref<std::uint32_t>(entries_[std::size_t(cell)])
        .store(packed_[best], std::memory_order_relaxed);
    return packed_[best];
  }

  int count_;
  std::array<Colour, 256> sorted_{};
  std::uint32_t packed_[256] = {};
  std::uint32_t unknown_ = 0;
  mutable std::vector<std::uint32_t> entries_;
};

// The error carried to a pixel, held back where it is large so that a run of errors of one sign
// cannot smear into streaks: unchanged up to 16, half of what is beyond, at most 32.
constexpr int LimitedError(int error) {
  const int outer = std::clamp(error, -48, 48);
  return (outer + std::clamp(outer, -16, 16)) / 2;
}

constexpr int Clamped(int sample) { return std::clamp(sample, 0, 255); }


// Dithers rows first to end of picture, each band from zero errors: it starts primed, dithering
// the rows above it first and keeping only the errors they hand down, so that no seam shows.
void DitherBand(const RgbPicture& picture, NearestColours& nearest, std::uint32_t first,
                std::uint32_t end,
                const std::function<void(std::uint32_t, const std::uint8_t*)>& putRow) {
  constexpr std::uint32_t kPrimingRows = 16;
  const int width = int(picture.width);
  // Sixteen times the errors handed down from the row above (in) and to the row below (out),
  // three a pixel, with a spare pixel at either end that takes what falls beyond the edges.
  std::vector<int> in(std::size_t(3 * (width + 2)), 0);
  std::vector<int> out(in.size(), 0);
  std::vector<std::uint8_t> indices(std::size_t(width), 0);
  for (std::uint32_t y = first - std::min(first, kPrimingRows); y < end; ++y) {
    const std::uint8_t* row = picture.samples + picture.stride * y;
    const bool rightwards = y % 2 == 0;
    const int step = rightwards ? 1 : -1;
    const int stop = rightwards ? width : -1;
    // The previous pixel's error, and what the row below still gathers for the previous pixel
    // (back) and for this one (here): each pixel below is written once, when it is complete.
    int er = 0, eg = 0, eb = 0;
    int backR = 0, backG = 0, backB = 0;
    int hereR = 0, hereG = 0, hereB = 0;
    int x = rightwards ? 0 : width - 1;
    for (; x != stop; x += step) {
      const std::uint8_t* p = row + 3 * x;
      const int* above = in.data() + 3 * (x + 1);
      const int r = Clamped(p[0] + LimitedError((above[0] + 7 * er + 8) >> 4));
      const int g = Clamped(p[1] + LimitedError((above[1] + 7 * eg + 8) >> 4));
      const int b = Clamped(p[2] + LimitedError((above[2] + 7 * eb + 8) >> 4));
      const std::uint32_t entry = nearest.For(CellOf(r, g, b));
      indices[std::size_t(x)] = std::uint8_t(entry);
      er = r - int((entry >> 8) & 0xFF);
      eg = g - int((entry >> 16) & 0xFF);
      eb = b - int(entry >> 24);
      int* back = out.data() + 3 * (x + 1 - step);
      back[0] = backR + 3 * er;
      back[1] = backG + 3 * eg;
      back[2] = backB + 3 * eb;
      backR = hereR + 5 * er;
      backG = hereG + 5 * eg;
      backB = hereB + 5 * eb;
      hereR = er;
      hereG = eg;
      hereB = eb;
    }
    // x is now one beyond the row's last pixel: the spare one.
    int* last = out.data() + 3 * (x + 1 - step);
    last[0] = backR;
    last[1] = backG;
    last[2] = backB;
    if (y >= first) putRow(y, indices.data());
    in.swap(out);
  }
}

}  // namespace

void DitherToPalette(const RgbPicture& picture, const QuantisedPalette& palette,
                     const std::function<void(std::uint32_t, const std::uint8_t*)>& putRow) {
  if (picture.width == 0 || palette.count == 0) return;
  NearestColours nearest(palette);
  const int bands = BandsOf(picture.height);
  ForEachBand(bands, [&](int band) {
    DitherBand(picture, nearest, BandStart(picture.height, bands, band),
               BandStart(picture.height, bands, band + 1), putRow);
  });
}

QuantisedPalette ChoosePalette(const RgbPicture& picture, int maxColours) {
  QuantisedPalette palette;
  if (picture.width == 0 || picture.height == 0) return palette;
  maxColours = std::clamp(maxColours, 1, 256);
  const Histogram counts = CountColours(picture);
  std::vector<Box> boxes;
  boxes.reserve(std::size_t(maxColours));
  Box all{{0, 0, 0}, {31, 63, 31}, 0};
  Shrink(all, counts);
  boxes.push_back(all);
  while (int(boxes.size()) < maxColours) {
    Box* box = NextToSplit(boxes, 2 * int(boxes.size()) <= maxColours);
    if (!box) break;
    const Box second = Split(*box, counts);
    boxes.push_back(second);
  }
  for (const RgbColor& colour : AveragesOf(boxes, picture))
    palette.colours[std::size_t(palette.count++)] = colour;
  return palette;
}
