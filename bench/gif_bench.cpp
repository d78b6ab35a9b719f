// Our GIF decoding against giflib and stb_image on the same files in the same run: large
// photo-like GIFs made here with giflib's encoder, and the test images' harvesters.gif. Each
// benchmark times both, interleaved, and reports the ratio (ours / peer; below 1 is faster).
#include <benchmark/benchmark.h>
#include <gif_lib.h>
#include <stb/stb_image.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "imaging/gif_decoder.h"
#include "imaging/gif_photo.h"
#include "bench/paired_timing.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A photo-like picture: smooth shading, fine texture and hard edges, error-diffused onto a
// 6 x 7 x 6 colour cube as a GIF encoder would quantise a photograph.
std::vector<std::uint8_t> PhotoIndices(int width, int height) {
  std::vector<std::uint8_t> indices(std::size_t(width) * height);
  // Errors are kept in sixteenths, with pixel x at slot x + 1. The two extra slots catch what
  // spills past the left and right edges, so the writes below need no bounds tests.
  std::vector<std::array<int, 3>> error(std::size_t(width) + 2), next(std::size_t(width) + 2);
  const int levels[3] = {6, 7, 6};
  for (int y = 0; y < height; ++y) {
    // After the swap below, next holds the errors of a row already finished; uncleared, they would
    // be spread a second time.
    std::fill(next.begin(), next.end(), std::array<int, 3>{});
    for (int x = 0; x < width; ++x) {
      // The top four bits give 0 to 15, centred to -8 to 7 where they are added. They depend on x
      // and y alone, so repeated runs encode the same picture.
      const unsigned noise = (unsigned(x) * 2654435761u ^ unsigned(y) * 40503u) >> 28;
      int rgb[3] = {40 + 160 * x / width, 30 + 170 * y / height,
                    200 - 120 * (x + y) / (width + height)};
      int index = 0;
      for (int c = 0; c < 3; ++c) {
        // Inverts whole 500 x 400 blocks to make the hard edges: the block at the top left is
        // inverted, its right-hand neighbour is not.
        if (((x / 500) + (y / 400)) % 3 == 0) rgb[c] = 255 - rgb[c];
        const int want = std::clamp(rgb[c] + int(noise) - 8 + error[x + 1][c] / 16, 0, 255);
        // Rounds to the nearest level. With 6 levels, a want of 100 gives (500 + 127) / 255 = 2,
        // which stands for 102, so err is -2 and the neighbours are darkened to make up for it.
        const int level = (want * (levels[c] - 1) + 127) / 255;
        const int err = want - level * 255 / (levels[c] - 1);
        // Floyd-Steinberg weights: 3, 5 and 1 go to the row below and 7 to the next pixel. They
        // add up to 16, which the division by 16 above undoes.
        next[x][c] += 3 * err;
        next[x + 1][c] += 5 * err;
        next[x + 2][c] += err;
        error[x + 2][c] += 7 * err;
        // Packs the three levels into one number: the highest, 5, 6 and 5, give (5 * 7 + 6) * 6 +
        // 5 = 251, so an index fits a byte.
        index = index * levels[c] + level;
      }
      indices[std::size_t(y) * width + x] = std::uint8_t(index);
    }
    std::swap(error, next);
  }
  return indices;
}

// giflib's write callback; returning n reports a full write, and a smaller count would count as a
// failure.
int WriteToBytes(GifFileType* gif, const GifByteType* data, int n) {
  auto* out = static_cast<Bytes*>(gif->UserData);
  out->insert(out->end(), data, data + n);
  return n;
}

// The picture encoded by giflib; interlaced files hold their rows in the four passes' order.
Bytes EncodePhotoGif(int width, int height, bool interlaced) {
  const auto indices = PhotoIndices(width, height);
  std::array<GifColorType, 256> colors{};
  // Unpacks an index into its levels: 251 gives 5, 6 and 5, so the colour 255, 252, 255. Entries
  // 252 to 255 stay black; they are there because giflib takes only colour counts that are powers
  // of two.
  for (int i = 0; i < 252; ++i)
    colors[i] = {GifByteType(i / 42 * 51), GifByteType(i / 6 % 7 * 42), GifByteType(i % 6 * 51)};
  ColorMapObject* map = GifMakeMapObject(256, colors.data());
  Bytes out;
  int error = 0;
  GifFileType* gif = EGifOpen(&out, WriteToBytes, &error);
  EGifPutScreenDesc(gif, width, height, 8, 0, map);
  EGifPutImageDesc(gif, 0, 0, width, height, interlaced, nullptr);
  // The passes together cover each row once: of 1080 rows they take 135, 135, 270 and 540.
  const int starts[] = {0, 4, 2, 1}, steps[] = {8, 8, 4, 2};
  for (int pass = 0; pass < (interlaced ? 4 : 1); ++pass) {
    for (int y = interlaced ? starts[pass] : 0; y < height; y += interlaced ? steps[pass] : 1) {
      EGifPutLine(gif, const_cast<GifPixelType*>(indices.data() + std::size_t(y) * width),
                  width);
    }
  }
  // Closing writes the trailer, so out is a whole GIF only after this.
  EGifCloseFile(gif, &error);
  // giflib made its own copy of the map, so this one is still ours to free.
  GifFreeMapObject(map);
  return out;
}

// A file that cannot be opened gives an empty result, which GifDecodeVs reports.
Bytes ReadTestFile(const char* name) {
  std::ifstream in(std::string(SOLVENNA_TESTDATA) + "/gif/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

struct MemorySource {
  const Bytes* bytes;
  std::size_t pos = 0;
};

int ReadFromMemory(GifFileType* gif, GifByteType* out, int n) {
  auto* src = static_cast<MemorySource*>(gif->UserData);
  // pos never passes the size, so the subtraction cannot wrap. At the end of the data the count
  // falls short of n, which giflib takes as a read error.
  const std::size_t take = std::min<std::size_t>(std::size_t(n), src->bytes->size() - src->pos);
  std::memcpy(out, src->bytes->data() + src->pos, take);
  src->pos += take;
  return int(take);
}

// giflib's first image, row by row into one buffer of indices, as a program showing it would;
// whether every row was decoded.
bool GiflibFirstImage(GifFileType* gif) {
  if (!gif) return false;
  GifRecordType type;
  while (DGifGetRecordType(gif, &type) != GIF_ERROR && type != TERMINATE_RECORD_TYPE) {
    // An extension's sub-blocks have to be read through before the next record can be found.
    if (type == EXTENSION_RECORD_TYPE) {
      int code;
      GifByteType* ext;
      DGifGetExtension(gif, &code, &ext);
      while (ext) DGifGetExtensionNext(gif, &ext);
    } else if (type == IMAGE_DESC_RECORD_TYPE) {
      if (DGifGetImageDesc(gif) == GIF_ERROR) return false;
      const int width = gif->Image.Width, height = gif->Image.Height;
      std::vector<GifPixelType> pixels(std::size_t(width) * height);
      const int starts[] = {0, 4, 2, 1}, steps[] = {8, 8, 4, 2};
      const bool interlaced = gif->Image.Interlace;
      // Rows are stored at their final y, so an interlaced image comes out in display order. A
      // failed row clears the flag, but the remaining rows are still tried.
      bool complete = true;
      for (int pass = 0; pass < (interlaced ? 4 : 1); ++pass)
        for (int y = interlaced ? starts[pass] : 0; y < height; y += interlaced ? steps[pass] : 1)
          complete &= DGifGetLine(gif, pixels.data() + std::size_t(y) * width, width) != GIF_ERROR;
      benchmark::DoNotOptimize(pixels.data());
      return complete;
    }
  }
  return false;
}

bool GiflibDecode(const Bytes& file) {
  MemorySource source{&file};
  int error = 0;
  GifFileType* gif = DGifOpen(&source, ReadFromMemory, &error);
  const bool decoded = GiflibFirstImage(gif);
  if (gif) DGifCloseFile(gif, &error);
  return decoded;
}

bool StbDecode(const Bytes& file) {
  int width, height, components;
  // The 0 keeps the file's own channel count. stb_image gives colour pixels, not indices, so its
  // time includes the palette lookup.
  stbi_uc* pixels = stbi_load_from_memory(file.data(), int(file.size()), &width, &height,
                                          &components, 0);
  benchmark::DoNotOptimize(pixels);
  stbi_image_free(pixels);
  return pixels != nullptr;
}

bool OursDecode(const Bytes& file) {
  GifDecodeResult result = DecodeGif(file);
  benchmark::DoNotOptimize(result.dib.Data());
  return result.status == GifStatus::kOk;
}


// Encoded at the first call and then kept, so the giflib and stb_image cases share the same bytes
// and the encoding stays out of the timed work.
const Bytes& Photo1920() {
  static const Bytes file = EncodePhotoGif(1920, 1080, false);
  return file;
}
const Bytes& Photo1920Interlaced() {
  static const Bytes file = EncodePhotoGif(1920, 1080, true);
  return file;
}
const Bytes& Photo4000() {
  static const Bytes file = EncodePhotoGif(4000, 3000, false);
  return file;
}
const Bytes& Harvesters() {
  static const Bytes file = ReadTestFile("wuffs/harvesters.gif");
  return file;
}

// Our decoding of the bytes against peer's, which answers whether it decoded them.
void GifDecodeVs(benchmark::State& state, const Bytes& bytes, bool (*peer)(const Bytes&),
                 const char* peerFailed) {
  if (bytes.empty()) return FailBenchmark(state, "the GIF file is missing or empty");
  TimePaired(
      state,
      [&] {
        if (!OursDecode(bytes)) FailBenchmark(state, "our GIF decoding failed");
      },
      [&] {
        if (!peer(bytes)) FailBenchmark(state, peerFailed);
      });
}

// Takes the function, not the bytes, so that a picture is made only when a benchmark using it
// runs.
void BM_GifVsGiflib(benchmark::State& state, const Bytes& (*file)()) {
  GifDecodeVs(state, file(), GiflibDecode, "giflib's decoding failed");
}

void BM_GifVsStb(benchmark::State& state, const Bytes& (*file)()) {
  GifDecodeVs(state, file(), StbDecode, "stb_image's decoding failed");
}

// The photo's whole Load from a file against giflib opening the same file by name.
void BM_GifLoadVsGiflibFile(benchmark::State& state) {
  const std::string path = std::string(SOLVENNA_TESTDATA) + "/gif/wuffs/harvesters.gif";
  TimePaired(
      state,
      [&] {
        // A new photo for each run, so its construction and destruction are timed along with the
        // file reading.
        TGifPhoto photo;
        if (photo.Load(path.c_str()) != 1) FailBenchmark(state, "our GIF Load failed");
      },
      [&] {
        int error = 0;
        GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
        // A failed open leaves gif null, which GiflibFirstImage answers with false.
        if (!GiflibFirstImage(gif)) FailBenchmark(state, "giflib could not decode the file");
        if (gif) DGifCloseFile(gif, &error);
      });
}

}  // namespace

BENCHMARK_CAPTURE(BM_GifVsGiflib, photo_1920x1080, Photo1920)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GifVsGiflib, photo_1920x1080_interlaced, Photo1920Interlaced)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GifVsGiflib, photo_4000x3000, Photo4000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GifVsGiflib, harvesters, Harvesters)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GifVsStb, photo_1920x1080, Photo1920)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GifVsStb, photo_4000x3000, Photo4000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GifVsStb, harvesters, Harvesters)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GifLoadVsGiflibFile)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
