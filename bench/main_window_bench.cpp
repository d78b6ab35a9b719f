// Time from NextPhoto to the end of the following paint of a 1280 x 1024 main window, for a
// 4000 x 3000 JPEG, a 1920 x 1080 GIF and a 6000 x 4000 24-bit BMP; and the peak memory while
// stepping through a folder of such photos.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/calendar_window.h"
#include "tests/support/gif_writer.h"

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

long PeakResidentKiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  }
  return 0;
}

// Steps a 1280 x 1024 main window over the photos of folder, stepsPerIteration times per
// iteration, painting after each step.
void StepAndPaint(benchmark::State& state, const fs::path& folder, int stepsPerIteration) {
  const fs::path previous = fs::current_path();
  fs::current_path(folder);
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
  state.counters["peak_MiB"] = double(PeakResidentKiB()) / 1024.0;
  fs::current_path(previous);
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
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
