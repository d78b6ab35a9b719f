// Loads a photo file through the reader of its kind and writes the packed bitmap the photo
// holds as a .bmp file (a 14-byte file header, then the bitmap as it is in memory).
//
//   photodump FILE OUT.bmp
//
// Exit status: 0 written, 1 the file is no photo or its reader answered 0 (or OUT cannot be
// written), 2 wrong usage.
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "imaging/bmp_layout.h"
#include "imaging/photo_factory.h"
#include "imaging/photo_kind.h"

namespace {

constexpr int kWritten = 0;
constexpr int kNotLoaded = 1;
constexpr int kUsage = 2;

struct Options {
  std::string input;
  std::string output;
};

std::optional<Options> ParseArguments(const std::vector<std::string>& args) {
  if (args.size() != 2) return std::nullopt;
  return Options{args[0], args[1]};
}

bool WriteBmp(const std::string& path, std::span<const std::uint8_t> dib) {
  struct CloseFile {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  std::unique_ptr<std::FILE, CloseFile> out(std::fopen(path.c_str(), "wb"));
  if (!out) return false;
  const auto header = MakeBmpFileHeader(dib);
  const bool written = std::fwrite(header.data(), 1, header.size(), out.get()) == header.size() &&
                       std::fwrite(dib.data(), 1, dib.size(), out.get()) == dib.size();
  return std::fclose(out.release()) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<Options> options = ParseArguments({argv + 1, argv + argc});
  if (!options) {
    std::fprintf(stderr, "usage: photodump FILE OUT.bmp\n");
    return kUsage;
  }
  const std::unique_ptr<TPhoto> photo = CreatePhoto(PhotoKindOf(options->input));
  if (!photo || photo->Load(options->input.c_str()) == 0) return kNotLoaded;
  if (!WriteBmp(options->output, photo->Data().Dib())) {
    std::fprintf(stderr, "photodump: cannot write %s\n", options->output.c_str());
    return kNotLoaded;
  }
  return kWritten;
}
