// Time from NextPhoto to the end of the following paint of a 1280 x 1024 main window, for a
// 4000 x 3000 JPEG, a 1920 x 1080 GIF and a 6000 x 4000 24-bit BMP; and the peak memory while
// stepping through a folder of such photos. Each case reports its own peak resident memory
// (peak_MiB: the process's peak is set back to what is resident at the case's start) and its
// growth over that start (growth_MiB).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <malloc.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/calendar_window.h"
#include "bench/offscreen_main.h"
#include "bench/paired_timing.h"
#include "fixtures/gif_writer.h"

namespace fs = std::filesystem;

namespace {

QImage PhotoLike(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < w; ++x) {
      line[x] = qRgb((x * 255) / w, (y * 255) / h, ((x ^ y) & 0x3F) + 96);
    }
  }
  return image;
}

void WriteGif(const QImage& picture, const fs::path& path) {
  const QImage indexed = picture.convertToFormat(QImage::Format_Indexed8, Qt::DiffuseDither);
  GifFixture gif;
  gif.width = indexed.width();
  gif.height = indexed.height();
  for (QRgb c : indexed.colorTable()) gif.globalTable.push_back({uchar(qRed(c)), uchar(qGreen(c)), uchar(qBlue(c))});
  for (int y = 0; y < gif.height; ++y) {
    const uchar* line = indexed.constScanLine(y);
    gif.pixels.insert(gif.pixels.end(), line, line + gif.width);
  }
  const auto bytes = ::WriteGif(gif);
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A folder holding one photo of a kind, made once per run.
fs::path PhotoFolder(const std::string& kind) {
  const fs::path folder = fs::temp_directory_path() / ("solvenna-bench-window-" + kind);
  if (fs::exists(folder)) return folder;
  fs::create_directories(folder);
  if (kind == "jpg") PhotoLike(4000, 3000).save(QString::fromStdString((folder / "a.jpg").string()), "JPG", 90);
  if (kind == "gif") WriteGif(PhotoLike(1920, 1080), folder / "a.gif");
  if (kind == "bmp") PhotoLike(6000, 4000).convertToFormat(QImage::Format_RGB888).save(QString::fromStdString((folder / "a.bmp").string()), "BMP");
  return folder;
}

// A memory figure of /proc/self/status in KiB ("VmRSS:" resident now, "VmHWM:" the peak), or -1.
long StatusKiB(const std::string& field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(field, 0) == 0) return std::stol(line.substr(field.size()));
  }
  return -1;
}

// Hands memory freed by earlier cases back to the system, then sets the process's peak resident
// memory back to what is resident now (Linux 4.0 and later), so that the peak is the case's own.
bool ResetPeakResident() {
  malloc_trim(0);
  std::FILE* clearRefs = std::fopen("/proc/self/clear_refs", "w");
  if (!clearRefs) return false;
  const bool written = std::fputs("5", clearRefs) >= 0;
  return std::fclose(clearRefs) == 0 && written;
}

// Steps a 1280 x 1024 main window over the photos of folder, stepsPerIteration times per
// iteration, painting after each step.
void StepAndPaint(benchmark::State& state, const fs::path& folder, int stepsPerIteration) {
  const fs::path previous = fs::current_path();
  fs::current_path(folder);
  if (!ResetPeakResident()) {
    fs::current_path(previous);
    return FailBenchmark(state, "cannot set the peak memory back through /proc/self/clear_refs");
  }
  const long startKiB = StatusKiB("VmRSS:");
  {
    TextGadget gadget(12);
    CalendarWindow window(nullptr, &gadget);
    window.SetUp();
    window.resize(1280, 1024);
    QImage surface(1280, 1024, QImage::Format_RGB32);
    for (auto _ : state) {
      for (int i = 0; i < stepsPerIteration; ++i) {
        window.NextPhoto();
        window.render(&surface);
      }
      benchmark::DoNotOptimize(surface.constBits());
    }
  }
  const long peakKiB = StatusKiB("VmHWM:");
  fs::current_path(previous);
  if (startKiB < 0 || peakKiB < 0)
    return FailBenchmark(state, "no memory figures in /proc/self/status");
  state.counters["peak_MiB"] = double(peakKiB) / 1024.0;
  state.counters["growth_MiB"] = double(peakKiB - startKiB) / 1024.0;
}

void NextPhotoToPainted(benchmark::State& state, const std::string& kind) {
  StepAndPaint(state, PhotoFolder(kind), 1);
}

void BM_NextPhotoJpeg4000x3000(benchmark::State& s) { NextPhotoToPainted(s, "jpg"); }
void BM_NextPhotoGif1920x1080(benchmark::State& s) { NextPhotoToPainted(s, "gif"); }
void BM_NextPhotoBmp6000x4000(benchmark::State& s) { NextPhotoToPainted(s, "bmp"); }

// Stepping through a folder of all three: the peak stays near one decoded photo.
void BM_SteppingThroughLargePhotos(benchmark::State& state) {
  const fs::path folder = fs::temp_directory_path() / "solvenna-bench-window-all";
  if (!fs::exists(folder)) {
    fs::create_directories(folder);
    for (const char* kind : {"jpg", "gif", "bmp"}) {
      fs::copy_file(PhotoFolder(kind) / (std::string("a.") + kind), folder / (std::string(kind) + "." + kind));
    }
  }
  StepAndPaint(state, folder, 6);
}

BENCHMARK(BM_NextPhotoJpeg4000x3000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NextPhotoGif1920x1080)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NextPhotoBmp6000x4000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SteppingThroughLargePhotos)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

int main(int argc, char** argv) {
  return RunOffscreenBenchmarks<QApplication>(argc, argv);
}
