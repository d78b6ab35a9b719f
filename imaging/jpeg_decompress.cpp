#include "imaging/jpeg_decompress.h"

#include <sys/stat.h>

#include <algorithm>
#include <csetjmp>
// libjpeg's header needs size_t and FILE declared before it.
#include <cstddef>
#include <cstdio>
#include <optional>
#include <vector>

#include <jpeglib.h>
// After jpeglib.h, which it needs.
#include <jerror.h>

#include "imaging/exif_orientation.h"
#include "imaging/jpeg_budget.h"
#include "imaging/palette_quantiser.h"
#include "imaging/photo_fitting.h"
#include "imaging/rgb_shrink.h"

namespace {

// More scans than any encoder writes: each scan passes over the whole picture, so a file of
// tiny repeated scans would otherwise keep the decoder busy for minutes.
constexpr int kMaxScans = 1000;

// The library's standard error manager with its fatal exit replaced by a jump back into
// DecompressJpeg, and its messages silenced; where the file ended early and where its data was
// found broken are kept.
struct JumpingErrorManager {
  jpeg_error_mgr standard;
  std::jmp_buf jump;
  std::FILE* file = nullptr;
  std::int64_t endedAt = -1;    // -1 unless the file ended before its end marker
  std::int64_t damagedAt = -1;  // -1 while the picture's data was whole as far as it was read
};

void JumpBack(j_common_ptr cinfo) {
  std::longjmp(reinterpret_cast<JumpingErrorManager*>(cinfo->err)->jump, 1);
}
void IgnoreOutput(j_common_ptr) {}

// How far the library has read into the file: what the source has taken from it, less what it
// still holds in its buffer (the entropy decoder, which keeps its own count while it works, may
// be some bytes further on).
std::int64_t ReadOffset(j_common_ptr common, std::FILE* file) {
  const long taken = std::ftell(file);
  if (taken < 0 || !common->is_decompressor) return -1;
  const jpeg_source_mgr* source = reinterpret_cast<j_decompress_ptr>(common)->src;
  const std::int64_t held = source ? std::int64_t(source->bytes_in_buffer) : 0;
  return std::max<std::int64_t>(0, taken - held);
}

// Warnings that the picture's data stops short or is broken; the library fills in the rest.
bool IsDamageWarning(int code) {
  return code == JWRN_HIT_MARKER || code == JWRN_MUST_RESYNC || code == JWRN_HUFF_BAD_CODE;
}

void RecordDamage(j_common_ptr common, int level) {
  auto* error = reinterpret_cast<JumpingErrorManager*>(common->err);
  const int code = common->err->msg_code;
  if (level >= 0) return;
  // The library warns of the end as soon as it fails to read more, so the file's length is
  // where it ended.
  if (code == JWRN_JPEG_EOF && error->endedAt < 0) error->endedAt = std::ftell(error->file);
  if (IsDamageWarning(code) && error->damagedAt < 0)
    error->damagedAt = ReadOffset(common, error->file);
}

// Whether a progressive file's scans brought every bit of every coefficient; a file that ends
// between scans leaves some out without a warning about its data.
bool AllScansRead(const jpeg_decompress_struct& cinfo) {
  if (!cinfo.progressive_mode || !cinfo.coef_bits) return true;
  for (int c = 0; c < cinfo.num_components; ++c)
    for (int k = 0; k < DCTSIZE2; ++k)
      if (cinfo.coef_bits[c][k] != 0) return false;
  return true;
}

// Where the picture was found incomplete, -1 when it is whole. An end met after the picture's
// data (the end marker missing) leaves it whole; where the data was cut off, the file's end says
// more than where the decoder first stumbled.
std::int64_t IncompleteAt(const jpeg_decompress_struct& cinfo, const JumpingErrorManager& error) {
  if (error.damagedAt >= 0) return error.endedAt >= 0 ? error.endedAt : error.damagedAt;
  if (error.endedAt >= 0 && !AllScansRead(cinfo)) return error.endedAt;
  return -1;
}

// What a fatal error of the library says about the file.
PhotoReason ReasonOfError(j_common_ptr common, std::FILE* file) {
  switch (common->err->msg_code) {
    case JERR_NO_SOI:
    case JERR_INPUT_EMPTY: return {PhotoFailure::kNotAPhoto};
    case JERR_BAD_PRECISION:
    case JERR_ARITH_NOTIMPL:
    case JERR_NOTIMPL:
    case JERR_NOT_COMPILED:
    case JERR_CONVERSION_NOTIMPL:
    case JERR_IMAGE_TOO_BIG: return {PhotoFailure::kUnsupported};
    case JERR_OUT_OF_MEMORY:
    case JERR_NO_BACKING_STORE: return {PhotoFailure::kTooLargeForMemory};
    default: return {PhotoFailure::kDamaged, ReadOffset(common, file)};
  }
}

// The library's progress monitor, counting the blocks each scan passes over.
struct ScanCounter {
  jpeg_progress_mgr progress;
  int countedScan;
  std::uint64_t scanBlocks;
  bool tooMuchScanning;
};

void StopAfterTooMuchScanning(j_common_ptr common) {
  const auto cinfo = reinterpret_cast<j_decompress_ptr>(common);
  auto* counter = reinterpret_cast<ScanCounter*>(cinfo->progress);
  if (cinfo->input_scan_number == counter->countedScan) return;
  counter->countedScan = cinfo->input_scan_number;
  for (int i = 0; i < cinfo->comps_in_scan; ++i) {
    const jpeg_component_info* component = cinfo->cur_comp_info[i];
    counter->scanBlocks += std::uint64_t(component->width_in_blocks) * component->height_in_blocks;
  }
  if (cinfo->input_scan_number > kMaxScans || counter->scanBlocks > kJpegMaxScanBlocks) {
    counter->tooMuchScanning = true;
    (*common->err->error_exit)(common);
  }
}

std::uint64_t FileBytes(std::FILE* file) {
  struct stat status {};
  if (fstat(fileno(file), &status) != 0 || status.st_size < 0) return 0;
  return std::uint64_t(status.st_size);
}

std::uint64_t RoundUp(std::uint64_t value, std::uint64_t step) {
  return (value + step - 1) / step * step;
}

// The coefficient buffer the library keeps for the whole picture when the file has more than
// one scan; 0 when it decodes scan rows straight to output.
std::uint64_t CoefficientBufferBytes(const jpeg_decompress_struct& cinfo) {
  if (!cinfo.progressive_mode && cinfo.comps_in_scan == cinfo.num_components) return 0;
  std::uint64_t bytes = 0;
  for (int ci = 0; ci < cinfo.num_components; ++ci) {
    const jpeg_component_info& component = cinfo.comp_info[ci];
    bytes += RoundUp(component.width_in_blocks, std::uint64_t(component.h_samp_factor)) *
             RoundUp(component.height_in_blocks, std::uint64_t(component.v_samp_factor)) *
             DCTSIZE2 * sizeof(JCOEF);
  }
  return bytes;
}

// The sides of a picture as decoded, before any turn.
struct PictureSides {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  friend bool operator==(const PictureSides&, const PictureSides&) = default;
};

// Fits the decoding into the memory budget, or answers false; the output dimensions are
// computed on the way. Where only one pass fits, *ownQuantiser is given up for the library's
// one-pass quantiser. shrunk, when given, is the size our quantiser shrinks the picture to.
bool PlanWithinBudget(jpeg_decompress_struct& cinfo, bool fullColour, bool* ownQuantiser,
                      const PictureSides* shrunk) {
  jpeg_calc_output_dimensions(&cinfo);
  if (*ownQuantiser && shrunk) {
    // Ours holds the shrunk picture in full colour beside its bitmap; the library holds rows.
    const std::uint64_t shrunkBitmap =
        RoundUp(shrunk->width, 4) * RoundUp(shrunk->height, 2) + 40 + 4 * 256;
    if (ChooseJpegQuantisation(shrunkBitmap, CoefficientBufferBytes(cinfo),
                               std::uint64_t(shrunk->width) * 3 * shrunk->height) ==
        JpegQuantisation::kTwoPass) {
      cinfo.mem->max_memory_to_use =
          long(kJpegMemoryBudget - std::min(shrunkBitmap, kJpegMemoryBudget));
      return true;
    }
  }
  const std::uint64_t bitmap =
      fullColour ? RoundUp(std::uint64_t(cinfo.output_width) * 3, 4) * cinfo.output_height + 40
                 : RoundUp(cinfo.output_width, 4) * RoundUp(cinfo.output_height, 2) + 40 + 4 * 256;
  // Two passes need the picture in full colour; the library uses them for quantised colour
  // output only, and our quantiser holds the same copy.
  const std::uint64_t wholePicture =
      !fullColour && cinfo.out_color_components == 3
          ? std::uint64_t(cinfo.output_width) * 3 *
                RoundUp(cinfo.output_height, std::uint64_t(cinfo.max_v_samp_factor))
          : 0;
  switch (ChooseJpegQuantisation(bitmap, CoefficientBufferBytes(cinfo), wholePicture)) {
    case JpegQuantisation::kTwoPass: break;
    case JpegQuantisation::kOnePass:
      if (*ownQuantiser) {
        *ownQuantiser = false;
        cinfo.quantize_colors = TRUE;
        jpeg_calc_output_dimensions(&cinfo);
      }
      cinfo.two_pass_quantize = FALSE;
      break;
    case JpegQuantisation::kRefused: return false;
  }
  // Whatever the estimate missed is refused by the library rather than allocated.
  cinfo.mem->max_memory_to_use = long(kJpegMemoryBudget - std::min(bitmap, kJpegMemoryBudget));
  return true;
}

void SendColorMap(const jpeg_decompress_struct& cinfo, JpegSink& sink) {
  const JSAMPARRAY map = cinfo.colormap;
  for (int i = 0; i < cinfo.actual_number_of_colors; ++i) {
    switch (cinfo.out_color_components) {
      case 1: sink.SetColor(i, map[0][i], map[0][i], map[0][i]); break;
      case 4: {
        const RgbColor rgb =
            CmykToRgb(map[0][i], map[1][i], map[2][i], map[3][i], cinfo.saw_Adobe_marker);
        sink.SetColor(i, rgb.red, rgb.green, rgb.blue);
        break;
      }
      default: sink.SetColor(i, map[0][i], map[1][i], map[2][i]); break;
    }
  }
}

// The EXIF orientation from the first APP1 segment that holds EXIF data.
int OrientationOf(const jpeg_decompress_struct& cinfo) {
  for (jpeg_saved_marker_ptr m = cinfo.marker_list; m; m = m->next) {
    if (m->marker == JPEG_APP0 + 1 && m->data_length >= 6 && m->data[0] == 'E' &&
        m->data[1] == 'x' && m->data[2] == 'i' && m->data[3] == 'f')
      return ExifOrientationOf({m->data, m->data_length});
  }
  return 1;
}

// Full-colour rows come out of the library as blue, green, red, except four-component files,
// whose inks are turned into that order here.
void ChooseFullColourSpace(jpeg_decompress_struct& cinfo) {
  if (cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK)
    cinfo.out_color_space = JCS_CMYK;
  else
    cinfo.out_color_space = JCS_EXT_BGR;
}

void CmykRowToBgr(const JSAMPLE* cmyk, std::uint8_t* bgr, JDIMENSION width, bool inverted) {
  for (JDIMENSION x = 0; x < width; ++x, cmyk += 4, bgr += 3) {
    const RgbColor rgb = CmykToRgb(cmyk[0], cmyk[1], cmyk[2], cmyk[3], inverted);
    bgr[0] = rgb.blue;
    bgr[1] = rgb.green;
    bgr[2] = rgb.red;
  }
}

// The sides (before any turn) a picture decoded at width x height is shrunk to for output's
// cover, as FittedBitmapSize gives them for the picture as shown, never beyond the decoded ones.
PictureSides ShrunkSides(std::uint32_t width, std::uint32_t height, bool turned,
                         const JpegOutput& output) {
  const std::uint32_t shownWidth = turned ? height : width;
  const std::uint32_t shownHeight = turned ? width : height;
  const Size size = FittedBitmapSize(
      int(shownWidth), int(shownHeight), {int(output.coverWidth), int(output.coverHeight)},
      output.keepProportions);
  const std::uint32_t w = std::min(shownWidth, std::uint32_t(std::max(size.cx, 1)));
  const std::uint32_t h = std::min(shownHeight, std::uint32_t(std::max(size.cy, 1)));
  return turned ? PictureSides{h, w} : PictureSides{w, h};
}

// Holds a colour picture decoded in full colour, shrunk as it comes where it is to be, then
// quantises it for the sink.
class PictureForQuantiser : public JpegSink {
 public:
  explicit PictureForQuantiser(JpegSink& sink) : sink_(sink) {}

  // The size (before any turn) the picture is shrunk to, told before Begin.
  void ShrinkTo(PictureSides sides, bool smooth) {
    shrunk_ = sides;
    smooth_ = smooth;
  }

  bool Begin(std::uint32_t width, std::uint32_t height, int orientation, int reduction) override {
    const PictureSides held = shrunk_.width > 0 ? shrunk_ : PictureSides{width, height};
    if (!sink_.Begin(held.width, held.height, orientation, reduction)) return false;
    picture_.width = held.width;
    picture_.height = held.height;
    picture_.stride = std::size_t(held.width) * 3;
    // Every row is written before it is read (an incomplete file's too, which the library fills
    // in), so the samples need not be cleared first.
    samples_ = std::make_unique_for_overwrite<std::uint8_t[]>(picture_.stride * held.height);
    picture_.samples = samples_.get();
    if (held != PictureSides{width, height}) {
      shrinker_.emplace(width, height, held.width, held.height, smooth_, samples_.get(),
                        picture_.stride);
    }
    return true;
  }
  void SetColor(int, std::uint8_t, std::uint8_t, std::uint8_t) override {}
  void PutRow(std::uint32_t row, const std::uint8_t* samples, std::uint32_t width) override {
    if (shrinker_) {
      shrinker_->TakeRow(row, samples);
    } else {
      std::copy(samples, samples + std::size_t(width) * 3, Row(row));
    }
  }
  // Whether rows are shrunk as they come, through PutRow; else the library may decode each row
  // straight into Row(row).
  bool Shrinks() const { return shrinker_.has_value(); }
  std::uint8_t* Row(std::uint32_t row) { return samples_.get() + picture_.stride * row; }

  bool Used() const { return picture_.samples != nullptr; }
  void Quantise() {
    const QuantisedPalette palette = ChoosePalette(picture_);
    for (int i = 0; i < palette.count; ++i) {
      const RgbColor& c = palette.colours[std::size_t(i)];
      sink_.SetColor(i, c.red, c.green, c.blue);
    }
    DitherToPalette(picture_, palette, [&](std::uint32_t row, const std::uint8_t* indices) {
      sink_.PutRow(row, indices, picture_.width);
    });
  }

 private:
  JpegSink& sink_;
  PictureSides shrunk_;
  bool smooth_ = false;
  RgbPicture picture_;
  std::unique_ptr<std::uint8_t[]> samples_;
  std::optional<RgbShrinker> shrinker_;
};

// Runs under setjmp: it holds no object with a destructor, so the jump back from the library's
// fatal error skips nothing that needed to run. With quantiser, a colour picture goes to it in
// full colour instead of to sink.
PhotoReason Decompress(std::FILE* file, JpegSink& sink, const JpegOutput& output,
                       PictureForQuantiser* quantiser) {
  jpeg_decompress_struct cinfo{};
  JumpingErrorManager error{};
  cinfo.err = jpeg_std_error(&error.standard);
  error.standard.error_exit = JumpBack;
  error.standard.emit_message = RecordDamage;
  error.standard.output_message = IgnoreOutput;
  error.file = file;
  ScanCounter counter{};
  counter.progress.progress_monitor = StopAfterTooMuchScanning;
  if (setjmp(error.jump)) {
    const PhotoReason reason = counter.tooMuchScanning
                                   ? PhotoReason{PhotoFailure::kDamaged, ReadOffset(
                                                     reinterpret_cast<j_common_ptr>(&cinfo), file)}
                                   : ReasonOfError(reinterpret_cast<j_common_ptr>(&cinfo), file);
    jpeg_destroy_decompress(&cinfo);
    return reason;
  }

  jpeg_create_decompress(&cinfo);
  cinfo.progress = &counter.progress;  // creating the object clears it
  jpeg_stdio_src(&cinfo, file);
  if (output.readOrientation) jpeg_save_markers(&cinfo, JPEG_APP0 + 1, 0xFFFF);
  jpeg_read_header(&cinfo, TRUE);
  const int orientation = output.readOrientation ? OrientationOf(cinfo) : 1;
  bool ownQuantiser = quantiser && !output.fullColour && cinfo.num_components == 3 &&
                      (cinfo.jpeg_color_space == JCS_YCbCr || cinfo.jpeg_color_space == JCS_RGB);
  if (output.fullColour)
    ChooseFullColourSpace(cinfo);
  else if (ownQuantiser)
    cinfo.out_color_space = JCS_RGB;
  else
    cinfo.quantize_colors = TRUE;
  // Quantised output is reduced too: the colours are then chosen over the pixels shown.
  const bool turned = orientation >= 5;  // the cover is for the picture as shown
  const std::uint32_t coverWidth = turned ? output.coverHeight : output.coverWidth;
  const std::uint32_t coverHeight = turned ? output.coverWidth : output.coverHeight;
  // Ours shrinks what is decoded to the size shown: the halvings decode faster than the other
  // eighths, and the pixels beyond are never quantised.
  const bool shrinking = ownQuantiser && coverWidth > 0 && coverHeight > 0;
  if (output.inEighths && !shrinking) {
    cinfo.scale_num = unsigned(JpegEighthsFor(cinfo.image_width, cinfo.image_height, coverWidth,
                                              coverHeight));
    cinfo.scale_denom = 8;
  } else {
    cinfo.scale_num = 1;
    cinfo.scale_denom = unsigned(
        JpegReductionFor(cinfo.image_width, cinfo.image_height, coverWidth, coverHeight));
  }
  if (!JpegFileCoversPicture(FileBytes(file), cinfo.image_width, cinfo.image_height)) {
    jpeg_destroy_decompress(&cinfo);
    return {PhotoFailure::kTooLargeForFile};
  }
  sink.FileSize(cinfo.image_width, cinfo.image_height);
  std::optional<PictureSides> shrunk;
  if (shrinking) {
    jpeg_calc_output_dimensions(&cinfo);
    shrunk = ShrunkSides(cinfo.output_width, cinfo.output_height, turned, output);
    if (*shrunk == PictureSides{cinfo.output_width, cinfo.output_height}) shrunk.reset();
  }
  // Planning computes the output dimensions, reduced or not.
  if (!PlanWithinBudget(cinfo, output.fullColour, &ownQuantiser, shrunk ? &*shrunk : nullptr)) {
    jpeg_destroy_decompress(&cinfo);
    return {PhotoFailure::kTooLargeForMemory};
  }
  int reduction = int((cinfo.scale_denom + cinfo.scale_num - 1) / cinfo.scale_num);
  if (ownQuantiser && shrunk) {
    quantiser->ShrinkTo(*shrunk, output.smooth);
    reduction = int(std::max((cinfo.image_width + shrunk->width - 1) / shrunk->width,
                             (cinfo.image_height + shrunk->height - 1) / shrunk->height));
  }
  if (!(ownQuantiser ? static_cast<JpegSink&>(*quantiser) : sink)
           .Begin(cinfo.output_width, cinfo.output_height, orientation, reduction)) {
    jpeg_destroy_decompress(&cinfo);
    return {PhotoFailure::kTooLargeForMemory};
  }
  const JDIMENSION width = cinfo.output_width;
  const JDIMENSION height = cinfo.output_height;
  jpeg_start_decompress(&cinfo);
  // The sink sized its picture before the start; the output must match it.
  const int components =
      output.fullColour ? (cinfo.out_color_space == JCS_CMYK ? 4 : 3) : ownQuantiser ? 3 : 1;
  if (cinfo.output_width != width || cinfo.output_height != height ||
      cinfo.output_components != components) {
    jpeg_destroy_decompress(&cinfo);
    return {PhotoFailure::kUnsupported};
  }
  if (ownQuantiser && quantiser->Shrinks()) {
    const JSAMPARRAY row =
        (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE,
                                   cinfo.output_width * 3, 1);
    for (JDIMENSION j = 0; j < cinfo.output_height; ++j) {
      if (jpeg_read_scanlines(&cinfo, row, 1) != 1) {
        jpeg_destroy_decompress(&cinfo);
        return {PhotoFailure::kDamaged, ReadOffset(reinterpret_cast<j_common_ptr>(&cinfo), file)};
      }
      quantiser->PutRow(j, row[0], cinfo.output_width);
    }
  } else if (ownQuantiser) {
    // Rows go straight into the quantiser's picture, as many at a time as the library gives.
    while (cinfo.output_scanline < cinfo.output_height) {
      JSAMPROW rows[4];
      const JDIMENSION first = cinfo.output_scanline;
      const JDIMENSION count = std::min<JDIMENSION>(4, cinfo.output_height - first);
      for (JDIMENSION i = 0; i < count; ++i) rows[i] = quantiser->Row(first + i);
      if (jpeg_read_scanlines(&cinfo, rows, count) == 0) {
        jpeg_destroy_decompress(&cinfo);
        return {PhotoFailure::kDamaged, ReadOffset(reinterpret_cast<j_common_ptr>(&cinfo), file)};
      }
    }
  } else {
    if (!output.fullColour) SendColorMap(cinfo, sink);
    const JSAMPARRAY row =
        (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE,
                                   cinfo.output_width * JDIMENSION(cinfo.output_components), 1);
    // Converted CMYK rows need a buffer of their own, three samples a pixel.
    const JSAMPARRAY bgr = components == 4
                               ? (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo),
                                                            JPOOL_IMAGE, cinfo.output_width * 3, 1)
                               : row;
    for (JDIMENSION j = 0; j < cinfo.output_height; ++j) {
      if (jpeg_read_scanlines(&cinfo, row, 1) != 1) {
        jpeg_destroy_decompress(&cinfo);
        return {PhotoFailure::kDamaged, ReadOffset(reinterpret_cast<j_common_ptr>(&cinfo), file)};
      }
      if (components == 4)
        CmykRowToBgr(row[0], bgr[0], cinfo.output_width, cinfo.saw_Adobe_marker);
      sink.PutRow(j, bgr[0], cinfo.output_width);
    }
  }
  // The scans' record is given up when the decompression finishes.
  const std::int64_t incompleteAt = IncompleteAt(cinfo, error);
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  if (incompleteAt >= 0) return {PhotoFailure::kIncomplete, incompleteAt};
  return {};
}

}  // namespace

int JpegReductionFor(std::uint32_t width, std::uint32_t height, std::uint32_t coverWidth,
                     std::uint32_t coverHeight) {
  if (coverWidth == 0 || coverHeight == 0) return 1;
  for (const std::uint32_t d : {8u, 4u, 2u}) {
    if ((width + d - 1) / d >= coverWidth && (height + d - 1) / d >= coverHeight) return int(d);
  }
  return 1;
}

int JpegEighthsFor(std::uint32_t width, std::uint32_t height, std::uint32_t coverWidth,
                   std::uint32_t coverHeight) {
  if (coverWidth == 0 || coverHeight == 0) return 8;
  for (std::uint64_t m = 1; m < 8; ++m) {
    if ((width * m + 7) / 8 >= coverWidth && (height * m + 7) / 8 >= coverHeight) return int(m);
  }
  return 8;
}

RgbColor CmykToRgb(std::uint8_t c, std::uint8_t m, std::uint8_t y, std::uint8_t k, bool inverted) {
  // With inverted inks a channel is (paper left by the colour ink) x (paper left by black).
  const auto channel = [&](std::uint8_t ink) {
    const unsigned left = inverted ? ink : 255u - ink;
    const unsigned black = inverted ? k : 255u - k;
    return std::uint8_t((left * black + 127) / 255);
  };
  return {channel(c), channel(m), channel(y)};
}

PhotoReason DecompressJpeg(std::FILE* file, JpegSink& sink, const JpegOutput& output) {
  if (!output.ownQuantiser || output.fullColour) return Decompress(file, sink, output, nullptr);
  PictureForQuantiser quantiser(sink);
  const PhotoReason reason = Decompress(file, sink, output, &quantiser);
  const bool decoded = reason.failure == PhotoFailure::kNone || reason.failure == PhotoFailure::kIncomplete;
  if (decoded && quantiser.Used()) quantiser.Quantise();
  return reason;
}
