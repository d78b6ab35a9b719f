// Loads a photo file through the reader of its kind and writes the packed bitmap the photo
// holds as a .bmp file (a 14-byte file header, then the bitmap as it is in memory), or draws it
// as the main window does, fitted (stretched, or keeping its proportions) or in its original
// form, into the rectangle (0, 0, WIDTH, HEIGHT) of a light grey surface of that size and
// writes the surface as a PNG file; fitted, it is read for that frame, as the window reads it. Photos are read upright by their EXIF orientation unless
// --upright=0 is given, and in 256 colours unless --full-colour is; --smooth scales smoothly.
//
//   photodump [--full-colour] [--upright=0] FILE OUT.bmp
//   photodump --draw fit|orig|keep [--smooth] [--full-colour] [--upright=0] WIDTHxHEIGHT FILE OUT.png
//
// Exit status: 0 written, 1 the file is no photo or its reader answered 0 (or OUT cannot be
// written), 2 wrong usage. A refused photo's reason ("too large for its file", "not a photo",
// "damaged at byte N", ...) goes to standard error, and so does one for a photo that was only
// partly read and is written all the same.
#include <QApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "imaging/bmp_layout.h"
#include "imaging/photo_factory.h"
#include "imaging/photo_kind.h"
#include "platform/drawing/painter_context.h"

namespace {

constexpr int kWritten = 0;
constexpr int kNotLoaded = 1;
constexpr int kUsage = 2;

constexpr int kFitForm = 1;
constexpr int kOriginalForm = 2;
constexpr int kMaxSurfaceSide = 32767;

struct DrawRequest {
  int format = kFitForm;
  int width = 0;
  int height = 0;
};

struct Options {
  std::string input;
  std::string output;
  std::optional<DrawRequest> draw;
  PhotoOptions photo{.upright = true};
};

// A side of "WIDTHxHEIGHT": digits only, 1 to kMaxSurfaceSide.
std::optional<int> ParseSide(const std::string& text) {
  if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos)
    return std::nullopt;
  const int side = std::stoi(text);
  if (side < 1 || side > kMaxSurfaceSide) return std::nullopt;
  return side;
}

std::optional<DrawRequest> ParseDrawRequest(const std::string& form, const std::string& size,
                                            PhotoOptions& photo) {
  DrawRequest request;
  if (form == "fit") request.format = kFitForm;
  else if (form == "keep") photo.keepProportions = true;
  else if (form == "orig") request.format = kOriginalForm;
  else return std::nullopt;
  const auto x = size.find('x');
  if (x == std::string::npos) return std::nullopt;
  const auto width = ParseSide(size.substr(0, x));
  const auto height = ParseSide(size.substr(x + 1));
  if (!width || !height) return std::nullopt;
  request.width = *width;
  request.height = *height;
  // A fitted photo is read for its frame, as the window reads it.
  if (request.format != kOriginalForm) photo.fitFrame = {request.width, request.height};
  return request;
}

// Takes the option flags out of args; false for a flag that is not known (or --smooth
// without drawing).
bool TakeFlags(std::vector<std::string>& args, PhotoOptions& photo, bool drawing) {
  std::vector<std::string> rest;
  for (const std::string& arg : args) {
    if (arg == "--full-colour") photo.fullColour = true;
    else if (arg == "--upright=0") photo.upright = false;
    else if (arg == "--upright=1") photo.upright = true;
    else if (arg == "--smooth" && drawing) photo.smoothScaling = true;
    else if (arg.starts_with("--") && arg != "--draw") return false;
    else rest.push_back(arg);
  }
  args = std::move(rest);
  return true;
}

std::optional<Options> ParseArguments(std::vector<std::string> args) {
  Options options;
  const bool drawing = !args.empty() && args[0] == "--draw";
  if (!TakeFlags(args, options.photo, drawing)) return std::nullopt;
  if (!drawing && args.size() == 2) {
    options.input = args[0];
    options.output = args[1];
    return options;
  }
  if (args.size() != 5 || !drawing) return std::nullopt;
  options.draw = ParseDrawRequest(args[1], args[2], options.photo);
  if (!options.draw) return std::nullopt;
  options.input = args[3];
  options.output = args[4];
  return options;
}

bool WriteDrawing(const std::string& path, TPhoto& photo, const DrawRequest& request) {
  QImage surface(request.width, request.height, QImage::Format_RGB32);
  if (surface.isNull()) return false;
  surface.fill(ToQColor(kLightGrey));
  {
    QPainter painter(&surface);
    PainterContext dc(painter);
    if (photo.Draw(dc, 0, 0, 0, 0, request.width, request.height, request.format,
                   rop::kSrcCopy) == PhotoDrawing::kNoPaletteMemory)
      std::fprintf(stderr, "photodump: %s\n", kNoPaletteMemoryText);
  }
  // Quality 80 is zlib's fastest level: the picture is for looking at, and a slow compressor
  // would dwarf the drawing in a timing of the whole run.
  constexpr int kFastPngQuality = 80;
  return surface.save(QString::fromStdString(path), "PNG", kFastPngQuality);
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
    std::fprintf(stderr,
                 "usage: photodump [--full-colour] [--upright=0] FILE OUT.bmp\n"
                 "       photodump --draw fit|orig|keep [--smooth] [--full-colour] [--upright=0]"
                 " WIDTHxHEIGHT FILE OUT.png\n");
    return kUsage;
  }
  const std::unique_ptr<TPhoto> photo = CreatePhoto(PhotoKindOf(options->input));
  if (!photo) {
    std::fprintf(stderr, "photodump: %s: not a kind of photo that is shown\n",
                 options->input.c_str());
    return kNotLoaded;
  }
  photo->SetOptions(options->photo);
  if (photo->Load(options->input.c_str()) == 0) {
    const std::string why = PhotoReasonText(photo->Reason());
    std::fprintf(stderr, "photodump: %s: %s\n", options->input.c_str(),
                 why.empty() ? "could not be read" : why.c_str());
    return kNotLoaded;
  }
  // Written all the same, as the window shows it; the tool's status says it was.
  if (photo->Incomplete()) {
    std::fprintf(stderr, "photodump: %s: %s\n", options->input.c_str(),
                 PhotoReasonText(photo->Reason()).c_str());
  }
  if (options->draw) {
    // Drawing works through the application's painting; no display is needed.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    if (!WriteDrawing(options->output, *photo, *options->draw)) {
      std::fprintf(stderr, "photodump: cannot write %s\n", options->output.c_str());
      return kNotLoaded;
    }
    return kWritten;
  }
  if (!WriteBmp(options->output, photo->Data().Dib())) {
    std::fprintf(stderr, "photodump: cannot write %s\n", options->output.c_str());
    return kNotLoaded;
  }
  return kWritten;
}
