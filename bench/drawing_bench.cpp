// Photo drawing against Qt's own path for the same job, in the same run: fitted drawing of large
// 8-bit and 24-bit photos into 1280 x 1024 (ours: Draw through PainterContext; Qt: scaled with
// FastTransformation, then drawImage), the same when only 200 x 200 of the window is exposed,
// the original-form repaint (ours: the kept device bitmap; Qt: drawImage of the picture), and
// the first original-form paint, which builds the device bitmap (ours: palette and device
// bitmap made, then drawn; Qt: the picture made a QPixmap, then drawn). Each benchmark runs
// twice: as the program runs it (our large stretches split into bands on Qt's thread pool) and,
// as NAME/single_thread, with the whole process held to one processor, so that both sides get
// one. Each times both, interleaved, and reports ours_ms, peer_ms, ratio (ours / peer) and our
// throughput in destination megapixels per second.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QThread>

#include <sched.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bench/offscreen_main.h"
#include "bench/paired_timing.h"
#include "imaging/photo.h"
#include "platform/drawing/painter_context.h"

namespace {


constexpr int kFit = 1;
constexpr int kOriginal = 2;
const QSize kWindow(1280, 1024);
const QRect kExposed(540, 400, 200, 200);

void Put32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = std::uint8_t(v >> (8 * i));
}

// A photo-like value: shading with fine texture.
std::uint8_t Sample(int x, int y, int c) {
  const unsigned noise = (unsigned(x) * 2654435761u ^ unsigned(y) * 40503u ^ unsigned(c) * 97u) >> 27;
  return std::uint8_t((x / 7 + y / 5 + c * 60 + int(noise)) & 0xFF);
}

// A photo held in a packed bitmap made here, and the same picture as Qt's reader would give it
// (Indexed8 for 8 bits, RGB32 for 24).
struct BenchPhoto : TPhoto {
  QImage qt;

  BenchPhoto(int w, int h, int bits) {
    const int colors = bits == 8 ? 256 : 0;
    const std::size_t stride = (std::size_t(w) * bits / 8 + 3) / 4 * 4;
    DibBlock block = DibBlock::Allocate(40 + 4 * colors + stride * h);
    std::uint8_t* p = block.Data();
    Put32(p, 40);
    Put32(p + 4, std::uint32_t(w));
    Put32(p + 8, std::uint32_t(h));
    p[12] = 1;
    p[14] = std::uint8_t(bits);
    Put32(p + 32, std::uint32_t(colors));
    qt = QImage(w, h, bits == 8 ? QImage::Format_Indexed8 : QImage::Format_RGB32);
    if (bits == 8) {
      QList<QRgb> table;
      for (int i = 0; i < 256; ++i) {
        const QRgb c = qRgb(i, 255 - i, (i * 7) & 0xFF);
        Put32(p + 40 + 4 * i, c & 0xFFFFFF);
        table.push_back(c);
      }
      qt.setColorTable(table);
    }
    std::uint8_t* rows = p + 40 + 4 * colors;
    for (int y = 0; y < h; ++y) {
      std::uint8_t* row = rows + std::size_t(h - 1 - y) * stride;
      for (int x = 0; x < w; ++x) {
        if (bits == 8) {
          row[x] = Sample(x, y, 0);
          qt.scanLine(y)[x] = row[x];
        } else {
          for (int c = 0; c < 3; ++c) row[3 * x + c] = Sample(x, y, c);
          qt.setPixel(x, y, qRgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]));
        }
      }
    }
    data->AdoptDib(std::move(block));
  }

  // Back to the state before the first drawing: no palette and no device bitmap.
  void ForgetDrawingObjects() {
    data->palette.reset();
    data->deviceBitmap.reset();
  }
};

// Holds every thread of the process to the processor it started on while it lives. The drawing
// then splits into no bands (QThread::idealThreadCount() follows the affinity), and whatever
// threads Qt's side uses share that one processor too.
class OneProcessor {
 public:
  OneProcessor() {
    if (sched_getaffinity(0, sizeof saved_, &saved_) != 0) return;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(sched_getcpu(), &one);
    held_ = SetEveryThread(one) && QThread::idealThreadCount() == 1;
  }
  ~OneProcessor() { SetEveryThread(saved_); }
  OneProcessor(const OneProcessor&) = delete;
  OneProcessor& operator=(const OneProcessor&) = delete;

  bool Held() const { return held_; }

 private:
  static bool SetEveryThread(const cpu_set_t& set) {
    std::error_code error;
    bool all = true;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error))
      all &= sched_setaffinity(std::stoi(task.path().filename().string()), sizeof set, &set) == 0;
    return all && !error;
  }

  cpu_set_t saved_{};
  bool held_ = false;
};

QImage Window() {
  QImage image(kWindow, QImage::Format_RGB32);
  image.fill(Qt::lightGray);
  return image;
}

void Compare(benchmark::State& state, double destPixels, const std::function<void()>& ours,
             const std::function<void()>& peer) {
  const PairedTimes times = TimePaired(state, ours, peer);
  if (state.error_occurred()) return;
  state.counters["ours_MPix_s"] = destPixels / 1e6 / (times.oursMs / 1e3);
}

BenchPhoto& Photo8() {
  static BenchPhoto photo(4000, 3000, 8);
  return photo;
}
BenchPhoto& Photo24() {
  static BenchPhoto photo(6000, 4000, 24);
  return photo;
}

void FittedFull(benchmark::State& state, BenchPhoto& photo) {
  QImage ours = Window(), peer = Window();
  Compare(
      state, double(kWindow.width()) * kWindow.height(),
      [&] {
        QPainter painter(&ours);
        PainterContext dc(painter);
        photo.Draw(dc, 0, 0, 0, 0, kWindow.width(), kWindow.height(), kFit, rop::kSrcCopy);
      },
      [&] {
        QPainter painter(&peer);
        painter.drawImage(0, 0, photo.qt.scaled(kWindow, Qt::IgnoreAspectRatio, Qt::FastTransformation));
      });
}

void FittedExposed(benchmark::State& state, BenchPhoto& photo) {
  QImage ours = Window(), peer = Window();
  Compare(
      state, double(kExposed.width()) * kExposed.height(),
      [&] {
        QPainter painter(&ours);
        painter.setClipRect(kExposed);
        PainterContext dc(painter);
        photo.Draw(dc, 0, 0, 0, 0, kWindow.width(), kWindow.height(), kFit, rop::kSrcCopy);
      },
      [&] {
        QPainter painter(&peer);
        painter.setClipRect(kExposed);
        painter.drawImage(0, 0, photo.qt.scaled(kWindow, Qt::IgnoreAspectRatio, Qt::FastTransformation));
      });
}

void BM_Fitted8bit4000x3000(benchmark::State& state) { FittedFull(state, Photo8()); }
void BM_Fitted24bit6000x4000(benchmark::State& state) { FittedFull(state, Photo24()); }
void BM_FittedExposed8bit4000x3000(benchmark::State& state) { FittedExposed(state, Photo8()); }
void BM_FittedExposed24bit6000x4000(benchmark::State& state) { FittedExposed(state, Photo24()); }

void BM_OriginalRepaint8bit4000x3000(benchmark::State& state) {
  BenchPhoto& photo = Photo8();
  QImage ours = Window(), peer = Window();
  {
    // The first paint makes the device bitmap; repaints are what is measured.
    QPainter painter(&ours);
    PainterContext dc(painter);
    photo.Draw(dc, 0, 0, 0, 0, kWindow.width(), kWindow.height(), kOriginal, rop::kSrcCopy);
  }
  Compare(
      state, double(kWindow.width()) * kWindow.height(),
      [&] {
        QPainter painter(&ours);
        PainterContext dc(painter);
        photo.Draw(dc, 0, 0, 0, 0, kWindow.width(), kWindow.height(), kOriginal, rop::kSrcCopy);
      },
      [&] {
        QPainter painter(&peer);
        painter.drawImage(QPoint(0, 0), photo.qt, QRect(QPoint(0, 0), kWindow));
      });
}

// The first paint of a photo just shown in original form, with the making of what it keeps for
// repaints: our device bitmap, and for Qt the pixmap a Qt program would keep.
void OriginalFirstPaint(benchmark::State& state, BenchPhoto& photo) {
  QImage ours = Window(), peer = Window();
  const PairedTimes times = TimePairedPrepared(
      state, [&] { photo.ForgetDrawingObjects(); },
      [&] {
        QPainter painter(&ours);
        PainterContext dc(painter);
        photo.Draw(dc, 0, 0, 0, 0, kWindow.width(), kWindow.height(), kOriginal, rop::kSrcCopy);
        if (!photo.Data().deviceBitmap) FailBenchmark(state, "our device bitmap was not made");
      },
      [&] {
        const QPixmap kept = QPixmap::fromImage(photo.qt);
        if (kept.isNull()) FailBenchmark(state, "Qt made no pixmap of the picture");
        QPainter painter(&peer);
        painter.drawPixmap(QPoint(0, 0), kept, QRect(QPoint(0, 0), kWindow));
      });
  if (state.error_occurred()) return;
  state.counters["ours_MPix_s"] =
      double(kWindow.width()) * kWindow.height() / 1e6 / (times.oursMs / 1e3);
}

void BM_OriginalFirstPaint8bit4000x3000(benchmark::State& state) {
  OriginalFirstPaint(state, Photo8());
}
void BM_OriginalFirstPaint24bit6000x4000(benchmark::State& state) {
  OriginalFirstPaint(state, Photo24());
}

struct DrawingCase {
  const char* name;
  void (*run)(benchmark::State&);
  double minTime;
};

const DrawingCase kCases[] = {
    {"BM_Fitted8bit4000x3000", BM_Fitted8bit4000x3000, 2.0},
    {"BM_Fitted24bit6000x4000", BM_Fitted24bit6000x4000, 2.0},
    {"BM_FittedExposed8bit4000x3000", BM_FittedExposed8bit4000x3000, 1.0},
    {"BM_FittedExposed24bit6000x4000", BM_FittedExposed24bit6000x4000, 1.0},
    {"BM_OriginalRepaint8bit4000x3000", BM_OriginalRepaint8bit4000x3000, 1.0},
    {"BM_OriginalFirstPaint8bit4000x3000", BM_OriginalFirstPaint8bit4000x3000, 2.0},
    {"BM_OriginalFirstPaint24bit6000x4000", BM_OriginalFirstPaint24bit6000x4000, 2.0},
};

void RunOnOneProcessor(benchmark::State& state, void (*run)(benchmark::State&)) {
  const OneProcessor one;
  if (!one.Held()) return FailBenchmark(state, "cannot hold the process to one processor");
  run(state);
}

void RegisterCases() {
  for (const DrawingCase& c : kCases) {
    benchmark::RegisterBenchmark(c.name, c.run)->Unit(benchmark::kMillisecond)->MinTime(c.minTime);
    const std::string single = std::string(c.name) + "/single_thread";
    benchmark::RegisterBenchmark(
        single.c_str(), [run = c.run](benchmark::State& state) { RunOnOneProcessor(state, run); })
        ->Unit(benchmark::kMillisecond)
        ->MinTime(c.minTime);
  }
}

}  // namespace

int main(int argc, char** argv) {
  return RunOffscreenBenchmarks<QGuiApplication>(argc, argv, RegisterCases);
}
