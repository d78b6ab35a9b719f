// Stepping to a photo fitted into 1280 x 1024, for a 2, 12 and 24 MP JPEG, a 12 MP GIF and a
// 24 MP BMP: preloaded (against the paint alone), not preloaded in 256 colours and in full
// colour (against Qt's QImageReader with setScaledSize and drawImage); start-up to the first
// paint of the main window with a 24 MP JPEG first, and until that photo is painted in 256
// colours against the same start in full colour. Each case reports the peak memory it added
// (peak_extra_MiB, the resident high-water mark above the resident size when it began).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QApplication>
#include <QImage>
#include <QImageReader>
#include <QPainter>

#include <algorithm>
#include <chrono>
#include <optional>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/calendar_window.h"
#include "app/photo_list.h"
#include "bench/offscreen_main.h"
#include "imaging/photo_factory.h"
#include "imaging/photo_fitting.h"
#include "imaging/photo_kind.h"
#include "platform/drawing/painter_context.h"
#include "fixtures/gif_writer.h"

namespace fs = std::filesystem;

namespace {

constexpr int kFrameWidth = 1280;
constexpr int kFrameHeight = 1024;
using Clock = std::chrono::steady_clock;

QImage PhotoLike(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < w; ++x) {
      const int grain = int((unsigned(x) * 2654435761u ^ unsigned(y) * 40503u) >> 28);
      line[x] = qRgb((x * 255) / w, (y * 255) / h, ((x ^ y) & 0x3F) + 80 + grain);
    }
  }
  return image;
}

void WriteGif(const QImage& picture, const fs::path& path) {
  const QImage indexed = picture.convertToFormat(QImage::Format_Indexed8, Qt::DiffuseDither);
  GifFixture gif;
  gif.width = indexed.width();
  gif.height = indexed.height();
  for (QRgb c : indexed.colorTable())
    gif.globalTable.push_back({uchar(qRed(c)), uchar(qGreen(c)), uchar(qBlue(c))});
  for (int y = 0; y < gif.height; ++y) {
    const uchar* line = indexed.constScanLine(y);
    gif.pixels.insert(gif.pixels.end(), line, line + gif.width);
  }
  const auto bytes = ::WriteGif(gif);
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

struct Fixture {
  const char* name;
  const char* extension;
  int width, height;
};
constexpr Fixture kJpeg2{"jpeg2mp", "jpg", 1600, 1200};
constexpr Fixture kJpeg12{"jpeg12mp", "jpg", 4000, 3000};
constexpr Fixture kJpeg24{"jpeg24mp", "jpg", 6000, 4000};
constexpr Fixture kGif12{"gif12mp", "gif", 4000, 3000};
constexpr Fixture kBmp24{"bmp24mp", "bmp", 6000, 4000};

// A folder holding the fixture's photo twice (a.EXT, b.EXT), made once per machine.
fs::path FolderOf(const Fixture& f) {
  const fs::path folder = fs::temp_directory_path() / (std::string("solvenna-bench-step-") + f.name);
  const fs::path a = folder / (std::string("a.") + f.extension);
  const fs::path b = folder / (std::string("b.") + f.extension);
  if (fs::exists(b)) return folder;
  fs::create_directories(folder);
  const QImage picture = PhotoLike(f.width, f.height);
  const QString path = QString::fromStdString(a.string());
  if (std::string(f.extension) == "jpg") picture.save(path, "JPG", 90);
  if (std::string(f.extension) == "gif") WriteGif(picture, a);
  if (std::string(f.extension) == "bmp") picture.convertToFormat(QImage::Format_RGB888).save(path, "BMP");
  fs::copy_file(a, b);
  return folder;
}

long StatusKiB(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::string(field).size()));
  }
  return 0;
}

// The resident high-water mark from the moment it is made.
class PeakMemory {
 public:
  PeakMemory() {
    std::ofstream clear("/proc/self/clear_refs");
    reset_ = static_cast<bool>(clear << "5" << std::flush);
    startKiB_ = StatusKiB("VmRSS:");
  }
  // Without a reset the high-water mark is the whole run's: then no figure is given.
  void Report(benchmark::State& state) const {
    if (reset_) state.counters["peak_extra_MiB"] = double(StatusKiB("VmHWM:") - startKiB_) / 1024.0;
  }

 private:
  bool reset_ = false;
  long startKiB_ = 0;
};

// Accumulates the timed parts of each iteration for ours and the peer; reports both and their
// ratio (ours / peer: below 1 means ours is faster).
class PairedClock {
 public:
  template <typename Job>
  void Ours(Job&& job) { ours_ += Time(job); }
  template <typename Job>
  void Peer(Job&& job) { peer_ += Time(job); }
  // Timed by the caller: part of a job that goes on beyond it.
  void AddOurs(Clock::duration time) { ours_ += time; }
  void AddPeer(Clock::duration time) { peer_ += time; }
  void Report(benchmark::State& state) const {
    const double n = double(state.iterations());
    const auto ms = [n](Clock::duration d) {
      return std::chrono::duration<double, std::milli>(d).count() / n;
    };
    state.counters["ours_ms"] = ms(ours_);
    state.counters["peer_ms"] = ms(peer_);
    state.counters["ratio"] = ms(ours_) / ms(peer_);
  }

 private:
  template <typename Job>
  static Clock::duration Time(Job&& job) {
    const auto start = Clock::now();
    job();
    return Clock::now() - start;
  }
  Clock::duration ours_{};
  Clock::duration peer_{};
};

QImage Surface() {
  QImage surface(kFrameWidth, kFrameHeight, QImage::Format_RGB32);
  surface.fill(QColor(192, 192, 192));
  return surface;
}

void Paint(TPhoto& photo, QImage& surface) {
  QPainter painter(&surface);
  PainterContext dc(painter);
  photo.Draw(dc, 0, 0, 0, 0, kFrameWidth, kFrameHeight, 1, rop::kSrcCopy);
}

// The photo read from path, or null when it cannot be read.
std::unique_ptr<TPhoto> Loaded(const fs::path& path, const PhotoOptions& options) {
  auto photo = CreatePhoto(PhotoKindOf(path.string()));
  if (!photo) return nullptr;
  photo->SetOptions(options);
  if (photo->Load(path.c_str()) == 0) return nullptr;
  return photo;
}

// Qt's own way to show a photo fitted: decode it scaled to the frame, then draw it.
void QtStep(const fs::path& path, QImage& surface) {
  QImageReader reader(QString::fromStdString(path.string()));
  reader.setScaledSize(QSize(kFrameWidth, kFrameHeight));
  const QImage image = reader.read();
  QPainter painter(&surface);
  painter.drawImage(QRect(0, 0, kFrameWidth, kFrameHeight), image);
}

PhotoOptions FittedOptions(bool fullColour) {
  return {.upright = true, .fullColour = fullColour, .fitFrame = {kFrameWidth, kFrameHeight}};
}

// A step whose photo was decoded in the background, against painting an already loaded photo
// for the first time: the step should cost little more than its paint.
void StepPreloaded(benchmark::State& state, const Fixture& f, bool fullColour) {
  const fs::path folder = FolderOf(f);
  const std::string prefix = folder.string() + "/";
  PhotoList list;
  list.SetOptions(FittedOptions(fullColour));
  list.BuildPhotoList(prefix);
  list.ShowListedPhoto(true);
  QImage surface = Surface();
  PairedClock clock;
  const PeakMemory peak;
  for (auto _ : state) {
    list.PreloadNeighbours();
    list.Preloader().WaitUntilIdle();
    bool shown = false;
    clock.Ours([&] {
      list.NextPhoto();
      if ((shown = list.CurrentPhoto() != nullptr)) Paint(*list.CurrentPhoto(), surface);
    });
    auto fresh = Loaded(folder / (std::string("a.") + f.extension), FittedOptions(fullColour));
    if (!shown || !fresh) {
      state.SkipWithError("the photo cannot be read");
      return;
    }
    clock.Peer([&] { Paint(*fresh, surface); });
  }
  clock.Report(state);
  peak.Report(state);
}

// A step with nothing preloaded: read and paint, against Qt's scaled reading and drawing.
void StepNotPreloaded(benchmark::State& state, const Fixture& f, bool fullColour) {
  const fs::path path = FolderOf(f) / (std::string("a.") + f.extension);
  QImage surface = Surface();
  PairedClock clock;
  const PeakMemory peak;
  for (auto _ : state) {
    bool read = false;
    clock.Ours([&] {
      auto photo = Loaded(path, FittedOptions(fullColour));
      if ((read = photo != nullptr)) Paint(*photo, surface);
    });
    if (!read) {
      state.SkipWithError("the photo cannot be read");
      return;
    }
    clock.Peer([&] { QtStep(path, surface); });
  }
  clock.Report(state);
  peak.Report(state);
}

// The main window started in folder (its start folder, the 24 MP JPEG the first photo): how
// long until its first paint, and until the photo is painted.
struct StartUpTimes {
  Clock::duration firstPaint{};
  Clock::duration photo{};
};

StartUpTimes StartWindowIn(const fs::path& folder, QImage& surface, TextGadget& gadget) {
  const fs::path previous = fs::current_path();
  fs::current_path(folder);
  StartUpTimes times;
  {
    // Closing the window is not part of starting it; it waits for a neighbour being decoded.
    std::optional<CalendarWindow> window;
    const auto start = Clock::now();
    window.emplace(nullptr, &gadget);
    window->SetUp();
    window->resize(kFrameWidth, kFrameHeight);
    window->render(&surface);
    times.firstPaint = Clock::now() - start;
    while (window->Photos().PhotoPending()) QApplication::processEvents();
    window->render(&surface);
    times.photo = Clock::now() - start;
  }
  fs::current_path(previous);
  return times;
}

double Milliseconds(Clock::duration d, const benchmark::State& state) {
  return std::chrono::duration<double, std::milli>(d).count() / double(state.iterations());
}

// From creating the main window to the end of its first paint, with a 24 MP JPEG as the first
// photo, against Qt reading and drawing the same photo scaled; photo_ms is the time until the
// photo itself is painted.
void StartUpToFirstPaint(benchmark::State& state) {
  const fs::path folder = FolderOf(kJpeg24);
  QImage surface = Surface();
  PairedClock clock;
  const PeakMemory peak;
  TextGadget gadget(12);
  Clock::duration untilPhoto{};
  for (auto _ : state) {
    const StartUpTimes times = StartWindowIn(folder, surface, gadget);
    clock.AddOurs(times.firstPaint);
    untilPhoto += times.photo;
    clock.Peer([&] { QtStep(folder / "a.jpg", surface); });
  }
  clock.Report(state);
  state.counters["photo_ms"] = Milliseconds(untilPhoto, state);
  peak.Report(state);
}

// The folder of the 24 MP JPEG again, with settings that keep photos in full colour.
fs::path FullColourFolderOf(const Fixture& f) {
  const fs::path folder = FolderOf(f);
  const fs::path full = folder.string() + "-full-colour";
  if (fs::exists(full / "solven.ini")) return full;
  fs::create_directories(full);
  for (const char* name : {"a.", "b."}) {
    const std::string file = std::string(name) + f.extension;
    fs::copy_file(folder / file, full / file, fs::copy_options::overwrite_existing);
  }
  std::ofstream(full / "solven.ini") << "[PHOTO]\ncolour=full\n";
  return full;
}

// Start-up until the 24 MP photo is painted in 256 colours (ours_ms), against the same start in
// full colour (peer_ms); first_paint_ms is the palette start's first paint, before the photo.
void StartUpPaletteVsFullColour(benchmark::State& state) {
  const fs::path palette = FolderOf(kJpeg24);
  const fs::path full = FullColourFolderOf(kJpeg24);
  QImage surface = Surface();
  PairedClock clock;
  const PeakMemory peak;
  TextGadget gadget(12);
  Clock::duration firstPaint{};
  bool paletteFirst = true;
  for (auto _ : state) {
    // Closing the window, which waits for the neighbours being decoded, is not timed.
    const auto ours = [&] {
      const StartUpTimes times = StartWindowIn(palette, surface, gadget);
      clock.AddOurs(times.photo);
      firstPaint += times.firstPaint;
    };
    const auto peer = [&] { clock.AddPeer(StartWindowIn(full, surface, gadget).photo); };
    // Each goes first every other time, so that neither gains from the other's warm caches.
    if (paletteFirst) {
      ours();
      peer();
    } else {
      peer();
      ours();
    }
    paletteFirst = !paletteFirst;
  }
  clock.Report(state);
  state.counters["first_paint_ms"] = Milliseconds(firstPaint, state);
  peak.Report(state);
}

// Stepping with preloading through a 24 MP JPEG, a 12 MP GIF and a 24 MP BMP, painting each:
// the peak memory added, against the budget of the largest packed bitmap, the two neighbours
// and 60 MiB (budget_MiB).
void SteppingPeakMemory(benchmark::State& state, bool fullColour) {
  const fs::path folder = fs::temp_directory_path() / "solvenna-bench-step-mixed";
  if (!fs::exists(folder / "c.bmp")) {
    fs::create_directories(folder);
    fs::copy_file(FolderOf(kJpeg24) / "a.jpg", folder / "a.jpg", fs::copy_options::overwrite_existing);
    fs::copy_file(FolderOf(kGif12) / "a.gif", folder / "b.gif", fs::copy_options::overwrite_existing);
    fs::copy_file(FolderOf(kBmp24) / "a.bmp", folder / "c.bmp", fs::copy_options::overwrite_existing);
  }
  const std::string prefix = folder.string() + "/";
  QImage surface = Surface();
  double largestMiB = 0;
  double allMiB = 0;
  // Six steps, twice round the folder; false when a photo cannot be read.
  const auto stepAround = [&](bool count) {
    PhotoList list;
    list.SetOptions(FittedOptions(fullColour));
    list.BuildPhotoList(prefix);
    list.ShowListedPhoto(true);
    for (int step = 0; step < 6; ++step) {
      if (!list.CurrentPhoto()) return false;
      Paint(*list.CurrentPhoto(), surface);
      const double mib = double(list.CurrentPhoto()->Data().Dib().size()) / (1 << 20);
      if (count) largestMiB = std::max(largestMiB, mib);
      if (count && step < 3) allMiB += mib;
      list.PreloadNeighbours();
      list.Preloader().WaitUntilIdle();
      list.NextPhoto();
    }
    return true;
  };
  // A round before the measured one makes what stays made once (the preloader's threads, Qt's
  // caches), so that the first of the cases in a run does not pay for it; what it freed goes
  // back to the system.
  if (!stepAround(false)) {
    state.SkipWithError("a photo cannot be read");
    return;
  }
  malloc_trim(0);
  const PeakMemory peak;
  for (auto _ : state) {
    if (!stepAround(true)) {
      state.SkipWithError("a photo cannot be read");
      return;
    }
  }
  peak.Report(state);
  // The three photos are the one on show and its two neighbours.
  state.counters["budget_MiB"] = allMiB / double(state.iterations()) + 60;
  state.counters["largest_MiB"] = largestMiB;
}
BENCHMARK_CAPTURE(SteppingPeakMemory, palette, false)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(SteppingPeakMemory, full_colour, true)->Unit(benchmark::kMillisecond)->Iterations(1);

#define STEP_BENCHMARKS(fixture)                                                          \
  BENCHMARK_CAPTURE(StepPreloaded, fixture##_palette, fixture, false)                     \
      ->Unit(benchmark::kMillisecond);                                                    \
  BENCHMARK_CAPTURE(StepPreloaded, fixture##_full_colour, fixture, true)                  \
      ->Unit(benchmark::kMillisecond);                                                    \
  BENCHMARK_CAPTURE(StepNotPreloaded, fixture##_palette, fixture, false)                  \
      ->Unit(benchmark::kMillisecond);                                                    \
  BENCHMARK_CAPTURE(StepNotPreloaded, fixture##_full_colour, fixture, true)               \
      ->Unit(benchmark::kMillisecond)

STEP_BENCHMARKS(kJpeg2);
STEP_BENCHMARKS(kJpeg12);
STEP_BENCHMARKS(kJpeg24);
STEP_BENCHMARKS(kGif12);
STEP_BENCHMARKS(kBmp24);
BENCHMARK(StartUpToFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(StartUpPaletteVsFullColour)->Unit(benchmark::kMillisecond)->Iterations(6);

}  // namespace

int main(int argc, char** argv) {
  return RunOffscreenBenchmarks<QApplication>(argc, argv);
}
