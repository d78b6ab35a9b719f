// A year of calendar pages printed to a PDF file at 300 dpi on Letter, each month with its own
// 4000 x 3000 JPEG photo from a folder (style 1, photo over the month), against Qt drawing the
// same photos, decoded by Qt's own JPEG reader, into a 12-page PDF of the same page size and
// photo places. Reports ours_ms, peer_ms and ratio per year, our time per page, and the sizes:
// our file, the photos' files, and size_ratio (ours / photos; the goal is at most 1.10).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/offscreen_main.h"
#include "bench/paired_timing.h"
#include "platform/printer/printer.h"
#include "printing/month_photos.h"
#include "printing/page_layout.h"
#include "printing/year_printout.h"
#include "fixtures/jpeg_fixture.h"

namespace fs = std::filesystem;

namespace {

constexpr int kDpi = 300;
constexpr int kWidth = 4000;
constexpr int kHeight = 3000;

// A photo-like picture, different for each month: smooth shading, fine texture, hard edges.
std::uint8_t PhotoSample(int x, int y, int c, int month) {
  const unsigned noise =
      (unsigned(x) * 2654435761u ^ unsigned(y) * 40503u ^ unsigned(c + month) * 97u) >> 27;
  int v = c == 0   ? 40 + 160 * x / kWidth
          : c == 1 ? 30 + 170 * y / kHeight
                   : 200 - 120 * (x + y) / (kWidth + kHeight);
  if (((x / (300 + 20 * month)) + (y / 400)) % 3 == 0) v = 255 - v;
  return std::uint8_t(std::clamp(v + int(noise) - 16, 0, 255));
}

// Twelve photo files in a folder of their own, removed at the end.
class PhotoFolder {
 public:
  PhotoFolder() : dir_(fs::temp_directory_path() / ("print-year-bench-" + std::to_string(getpid()))) {
    fs::create_directories(dir_);
    for (int month = 1; month <= 12; ++month) {
      const std::string bytes = EncodeJpeg(
          kWidth, kHeight, 3, [month](int x, int y, int c) { return PhotoSample(x, y, c, month); },
          88, false);
      char name[32];
      std::snprintf(name, sizeof name, "photo-%02d.jpg", month);
      const fs::path path = dir_ / name;
      std::FILE* f = std::fopen(path.c_str(), "wb");
      if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) std::abort();
      std::fclose(f);
      paths_.push_back(path.string());
      bytes_ += bytes.size();
    }
  }
  ~PhotoFolder() { fs::remove_all(dir_); }
  const std::vector<std::string>& Paths() const { return paths_; }
  std::uintmax_t Bytes() const { return bytes_; }
  std::string Output(const char* name) const { return (dir_ / name).string(); }

 private:
  fs::path dir_;
  std::vector<std::string> paths_;
  std::uintmax_t bytes_ = 0;
};

void UseLetter(QPrinter& printer) {
  printer.setResolution(kDpi);
  printer.setPageSize(QPageSize(QPageSize::Letter));
}

// Ours: the program's year printout through its printer.
void PrintYear(const PhotoFolder& folder, const std::string& out) {
  TPrinter printer;
  printer.ShowProgress(false);
  printer.PrintToFile(out);
  UseLetter(printer.Device());
  FolderPhotoPerMonth photos(folder.Paths(), 0);
  YearPrintout printout("year", 2027, PrintStyle::kMonthBelow, photos, printer);
  if (printer.Print(nullptr, printout, false) != kPrintDone) std::abort();
}

// The peer: each photo read by Qt and drawn into the same place of a PDF page.
void DrawPhotosWithQt(const PhotoFolder& folder, const std::string& out) {
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QString::fromStdString(out));
  UseLetter(printer);
  QPainter painter(&printer);
  const QRectF page = printer.pageRect(QPrinter::DevicePixel);
  const PageLayout layout =
      LayoutCalendarPage(PrintStyle::kMonthBelow, {int(page.width()), int(page.height()), 0, 0});
  const Rect& r = *layout.photo;
  bool first = true;
  for (const auto& path : folder.Paths()) {
    if (!first) printer.newPage();
    first = false;
    const QImage image(QString::fromStdString(path));
    if (image.isNull()) std::abort();
    painter.drawImage(QRect(r.left, r.top, r.Width(), r.Height()), image);
  }
  painter.end();
}

void BM_PrintYearPdf(benchmark::State& state) {
  static const PhotoFolder folder;
  const std::string ours = folder.Output("ours.pdf");
  const std::string peer = folder.Output("peer.pdf");
  const PairedTimes times = TimePaired(
      state, [&] { PrintYear(folder, ours); }, [&] { DrawPhotosWithQt(folder, peer); });
  const double mb = 1024.0 * 1024.0;
  state.counters["ours_ms_per_page"] = times.oursMs / YearPrintout::kPages;
  state.counters["ours_mb"] = double(fs::file_size(ours)) / mb;
  state.counters["peer_mb"] = double(fs::file_size(peer)) / mb;
  state.counters["photos_mb"] = double(folder.Bytes()) / mb;
  state.counters["size_ratio"] = double(fs::file_size(ours)) / double(folder.Bytes());
}

}  // namespace

BENCHMARK(BM_PrintYearPdf)->Unit(benchmark::kMillisecond)->Iterations(2);

int main(int argc, char** argv) {
  return RunOffscreenBenchmarks<QApplication>(argc, argv);
}
