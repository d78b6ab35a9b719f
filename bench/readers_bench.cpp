// The BMP and JPEG readers against their peers on the same files in the same run. Our JPEG Load
// in 256 colours against libjpeg's own quantised decoding with the same parameters (the cost of
// the library itself), against libjpeg decoding to full colour (what a reader that keeps full
// colour pays), and against Qt's QImageReader, plain and scaled to 1280 x 1024 as it is read
// (what a Qt program shows a photo with; ours then fitted to the same frame), and fitted against
// libjpeg's quantised decoding at the same reduction; and our JPEG Load in full colour against
// the same peers, like with like. Our BMP Load against reading the file into memory. Each
// benchmark times both, interleaved, and reports the ratio (ours / peer).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <QGuiApplication>
#include <QImage>
#include <QImageReader>

#include <jpeglib.h>  // after <cstddef> and <cstdio>, which it needs

#include "bench/offscreen_main.h"
#include "bench/paired_timing.h"
#include "imaging/bmp_photo.h"
#include "imaging/jpeg_decompress.h"
#include "imaging/jpeg_photo.h"
#include "fixtures/jpeg_fixture.h"

namespace {


struct FreeBytes {
  void operator()(void* p) const { std::free(p); }
};

// A file in the temporary directory, removed at exit.
class BenchFile {
 public:
  BenchFile(const std::string& name, const std::vector<std::uint8_t>& bytes)
      : path_((std::filesystem::temp_directory_path() /
               ("solvenna-bench-" + std::to_string(::getpid()) + "-" + name))
                  .string()) {
    std::FILE* f = std::fopen(path_.c_str(), "wb");
    const bool written = f && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    if (f) std::fclose(f);
    if (!written) {
      std::fprintf(stderr, "benchmark set-up: writing %s failed\n", path_.c_str());
      std::exit(1);
    }
  }
  ~BenchFile() { std::remove(path_.c_str()); }
  const char* Path() const { return path_.c_str(); }

 private:
  std::string path_;
};

// A photo-like picture: smooth shading, fine texture and a few hard edges.
std::uint8_t PhotoSample(int x, int y, int c, int width, int height) {
  const unsigned noise =
      (unsigned(x) * 2654435761u ^ unsigned(y) * 40503u ^ unsigned(c) * 97u) >> 27;
  int v = c == 0   ? 40 + 160 * x / width
          : c == 1 ? 30 + 170 * y / height
                   : 200 - 120 * (x + y) / (width + height);
  if (((x / 500) + (y / 400)) % 3 == 0) v = 255 - v;
  return std::uint8_t(std::clamp(v + int(noise) - 16, 0, 255));
}

std::vector<std::uint8_t> EncodePhotoJpeg(int width, int height) {
  const std::string file = EncodeJpeg(
      width, height, 3, [=](int x, int y, int c) { return PhotoSample(x, y, c, width, height); },
      88, false);
  return {file.begin(), file.end()};
}

void PutLe32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = std::uint8_t(v >> (8 * i));
}

// A bottom-up (or top-down) Windows bitmap file of bitCount 8 or 24.
std::vector<std::uint8_t> MakePhotoBmp(int width, int height, int bitCount, bool topDown) {
  const std::size_t colours = bitCount == 8 ? 256 : 0;
  const std::size_t stride = (std::size_t(width) * bitCount + 31) / 32 * 4;
  const std::size_t offset = 14 + 40 + 4 * colours;
  std::vector<std::uint8_t> file(offset + stride * std::size_t(height), 0);
  file[0] = 'B';
  file[1] = 'M';
  PutLe32(&file[2], std::uint32_t(file.size()));
  PutLe32(&file[10], std::uint32_t(offset));
  PutLe32(&file[14], 40);
  PutLe32(&file[18], std::uint32_t(width));
  PutLe32(&file[22], std::uint32_t(topDown ? -height : height));
  file[26] = 1;
  file[28] = std::uint8_t(bitCount);
  for (std::size_t i = 0; i < colours; ++i) PutLe32(&file[54 + 4 * i], std::uint32_t(i * 0x010101));
  for (int y = 0; y < height; ++y)
    for (std::size_t i = 0; i < stride; ++i)
      file[offset + std::size_t(y) * stride + i] =
          PhotoSample(int(i * 8 / std::size_t(bitCount)), y, int(i % 3), width, height);
  return file;
}

// libjpeg on its own, with the reader's parameters, or to full colour (no quantising): all rows
// into one buffer. Nonzero on success.
struct Jumping {
  jpeg_error_mgr standard;
  std::jmp_buf jump;
};
void Jump(j_common_ptr cinfo) { std::longjmp(reinterpret_cast<Jumping*>(cinfo->err)->jump, 1); }
void Quiet(j_common_ptr, int) {}

int LibjpegDecode(std::FILE* file, bool quantise, unsigned char** pixels, unsigned reduction) {
  jpeg_decompress_struct cinfo{};
  Jumping error{};
  cinfo.err = jpeg_std_error(&error.standard);
  error.standard.error_exit = Jump;
  error.standard.emit_message = Quiet;
  if (setjmp(error.jump)) {
    jpeg_destroy_decompress(&cinfo);
    return 0;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_stdio_src(&cinfo, file);
  jpeg_read_header(&cinfo, TRUE);
  cinfo.quantize_colors = quantise ? TRUE : FALSE;
  cinfo.scale_num = 1;
  cinfo.scale_denom = reduction;
  jpeg_start_decompress(&cinfo);
  const std::size_t stride = std::size_t(cinfo.output_width) * cinfo.output_components;
  *pixels = static_cast<unsigned char*>(std::malloc(stride * cinfo.output_height));
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = *pixels + std::size_t(cinfo.output_scanline) * stride;
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return 1;
}

bool LibjpegDecodeFile(const char* path, bool quantise, unsigned reduction = 1) {
  std::FILE* file = std::fopen(path, "rb");
  if (!file) return false;
  unsigned char* pixels = nullptr;
  const int decoded = LibjpegDecode(file, quantise, &pixels, reduction);
  benchmark::DoNotOptimize(pixels);
  std::free(pixels);
  std::fclose(file);
  return decoded != 0;
}

// Qt's reader, at the picture's own size or scaled to size while it is read.
bool QtReadFile(const char* path, QSize scaledTo = {}) {
  QImageReader reader(QString::fromLocal8Bit(path));
  if (scaledTo.isValid()) reader.setScaledSize(scaledTo);
  const QImage image = reader.read();
  benchmark::DoNotOptimize(image.constBits());
  return !image.isNull() && (!scaledTo.isValid() || image.size() == scaledTo);
}

// Reading the whole file into a block of its size.
bool ReadFileIntoMemory(const char* path) {
  std::FILE* file = std::fopen(path, "rb");
  if (!file) return false;
  std::fseek(file, 0, SEEK_END);
  const long size = std::ftell(file);
  std::fseek(file, 0, SEEK_SET);
  std::unique_ptr<std::uint8_t, FreeBytes> bytes(
      static_cast<std::uint8_t*>(std::malloc(size_t(size))));
  const std::size_t read = std::fread(bytes.get(), 1, std::size_t(size), file);
  benchmark::DoNotOptimize(bytes.get());
  std::fclose(file);
  return size > 0 && read == std::size_t(size);
}

const BenchFile& PhotoJpeg() {
  static const BenchFile file("photo-4000x3000.jpg", EncodePhotoJpeg(4000, 3000));
  return file;
}

constexpr PhotoOptions kFullColour{.fullColour = true};
constexpr PhotoOptions kFitted{.fitFrame = {1280, 1024}};
constexpr PhotoOptions kFullColourFitted{.fullColour = true, .fitFrame = {1280, 1024}};

// Our Load of the photo with options against peer reading the same file.
template <typename Peer>
void JpegLoadVs(benchmark::State& state, Peer&& peer, const char* peerFailed,
                const PhotoOptions& options = {}) {
  const BenchFile& file = PhotoJpeg();
  TimePaired(
      state,
      [&] {
        TJpegPhoto photo;
        photo.SetOptions(options);
        if (photo.Load(file.Path()) != 1) FailBenchmark(state, "our JPEG Load failed");
      },
      [&] {
        if (!peer(file.Path())) FailBenchmark(state, peerFailed);
      });
}

void BM_JpegLoadVsLibjpeg(benchmark::State& state) {
  JpegLoadVs(state, [](const char* path) { return LibjpegDecodeFile(path, true); },
             "libjpeg's quantised decoding failed");
}

void BM_JpegLoadVsLibjpegFullColour(benchmark::State& state) {
  JpegLoadVs(state, [](const char* path) { return LibjpegDecodeFile(path, false); },
             "libjpeg's full-colour decoding failed");
}

void BM_JpegLoadVsQImageReader(benchmark::State& state) {
  JpegLoadVs(state, [](const char* path) { return QtReadFile(path); },
             "QImageReader could not read the JPEG file");
}

void BM_JpegLoadVsQImageReaderScaled1280x1024(benchmark::State& state) {
  JpegLoadVs(state, [](const char* path) { return QtReadFile(path, QSize(1280, 1024)); },
             "QImageReader could not read the JPEG file scaled to 1280 x 1024", kFitted);
}

// Fitted: our Load (any eighth that covers the frame, our quantiser) against libjpeg's own
// quantised decoding at the largest halving that covers it, the way a fitted photo would be read
// with the library alone.
void BM_JpegLoadFittedVsLibjpegReduced(benchmark::State& state) {
  const unsigned reduction = unsigned(JpegReductionFor(4000, 3000, 1280, 1024));
  JpegLoadVs(state, [=](const char* path) { return LibjpegDecodeFile(path, true, reduction); },
             "libjpeg's reduced quantised decoding failed", kFitted);
}

void BM_JpegLoadFullColourVsLibjpegFullColour(benchmark::State& state) {
  JpegLoadVs(state, [](const char* path) { return LibjpegDecodeFile(path, false); },
             "libjpeg's full-colour decoding failed", kFullColour);
}

void BM_JpegLoadFullColourVsQImageReader(benchmark::State& state) {
  JpegLoadVs(state, [](const char* path) { return QtReadFile(path); },
             "QImageReader could not read the JPEG file", kFullColour);
}

void BM_JpegLoadFullColourVsQImageReaderScaled1280x1024(benchmark::State& state) {
  JpegLoadVs(state, [](const char* path) { return QtReadFile(path, QSize(1280, 1024)); },
             "QImageReader could not read the JPEG file scaled to 1280 x 1024", kFullColourFitted);
}

void BmpLoadVsRead(benchmark::State& state, const BenchFile& file) {
  TimePaired(
      state,
      [&] {
        TBmpPhoto photo;
        if (photo.Load(file.Path()) != 1) FailBenchmark(state, "our BMP Load failed");
      },
      [&] {
        if (!ReadFileIntoMemory(file.Path())) FailBenchmark(state, "reading the file failed");
      });
}

void BM_BmpLoadVsRead_24bit(benchmark::State& state) {
  static const BenchFile file("photo-24.bmp", MakePhotoBmp(4000, 3000, 24, false));
  BmpLoadVsRead(state, file);
}

void BM_BmpLoadVsRead_8bit(benchmark::State& state) {
  static const BenchFile file("photo-8.bmp", MakePhotoBmp(4000, 3000, 8, false));
  BmpLoadVsRead(state, file);
}

// Top-down rows are turned over at load: the cost of that mend.
void BM_BmpLoadVsRead_24bitTopDown(benchmark::State& state) {
  static const BenchFile file("photo-24-topdown.bmp", MakePhotoBmp(4000, 3000, 24, true));
  BmpLoadVsRead(state, file);
}

BENCHMARK(BM_JpegLoadVsLibjpeg)->Unit(benchmark::kMillisecond)->MinTime(4.0);
BENCHMARK(BM_JpegLoadVsLibjpegFullColour)->Unit(benchmark::kMillisecond)->MinTime(4.0);
BENCHMARK(BM_JpegLoadVsQImageReader)->Unit(benchmark::kMillisecond)->MinTime(4.0);
BENCHMARK(BM_JpegLoadVsQImageReaderScaled1280x1024)->Unit(benchmark::kMillisecond)->MinTime(4.0);
BENCHMARK(BM_JpegLoadFittedVsLibjpegReduced)->Unit(benchmark::kMillisecond)->MinTime(4.0);
BENCHMARK(BM_JpegLoadFullColourVsLibjpegFullColour)->Unit(benchmark::kMillisecond)->MinTime(4.0);
BENCHMARK(BM_JpegLoadFullColourVsQImageReader)->Unit(benchmark::kMillisecond)->MinTime(4.0);
BENCHMARK(BM_JpegLoadFullColourVsQImageReaderScaled1280x1024)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(4.0);
BENCHMARK(BM_BmpLoadVsRead_24bit)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_BmpLoadVsRead_8bit)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_BmpLoadVsRead_24bitTopDown)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

// Qt's image readers are plug-ins found through the application.
int main(int argc, char** argv) {
  return RunOffscreenBenchmarks<QGuiApplication>(argc, argv);
}
