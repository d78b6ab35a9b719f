#include "imaging/jpeg_decompress.h"

#include <csetjmp>
// libjpeg's header needs size_t and FILE declared before it.
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>

namespace {

// More scans than any encoder writes: each scan passes over the whole picture, so a file of
// tiny repeated scans would otherwise keep the decoder busy for minutes.
constexpr int kMaxScans = 1000;

// The library's standard error manager with its fatal exit replaced by a jump back into
// DecompressQuantisedJpeg, and its messages silenced.
struct JumpingErrorManager {
  jpeg_error_mgr standard;
  std::jmp_buf jump;
};

void JumpBack(j_common_ptr cinfo) {
  std::longjmp(reinterpret_cast<JumpingErrorManager*>(cinfo->err)->jump, 1);
}
void IgnoreMessage(j_common_ptr, int) {}
void IgnoreOutput(j_common_ptr) {}

void StopAfterTooManyScans(j_common_ptr cinfo) {
  if (reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > kMaxScans)
    (*cinfo->err->error_exit)(cinfo);
}

void SendColorMap(const jpeg_decompress_struct& cinfo, QuantisedJpegSink& sink) {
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

}  // namespace

RgbColor CmykToRgb(std::uint8_t c, std::uint8_t m, std::uint8_t y, std::uint8_t k, bool inverted) {
  // With inverted inks a channel is (paper left by the colour ink) x (paper left by black).
  const auto channel = [&](std::uint8_t ink) {
    const unsigned left = inverted ? ink : 255u - ink;
    const unsigned black = inverted ? k : 255u - k;
    return std::uint8_t((left * black + 127) / 255);
  };
  return {channel(c), channel(m), channel(y)};
}

// Runs under setjmp: it holds no object with a destructor, so the jump back from the library's
// fatal error skips nothing that needed to run.
int DecompressQuantisedJpeg(std::FILE* file, QuantisedJpegSink& sink) {
  jpeg_decompress_struct cinfo{};
  JumpingErrorManager error{};
  cinfo.err = jpeg_std_error(&error.standard);
  error.standard.error_exit = JumpBack;
  error.standard.emit_message = IgnoreMessage;
  error.standard.output_message = IgnoreOutput;
  jpeg_progress_mgr progress{};
  progress.progress_monitor = StopAfterTooManyScans;
  if (setjmp(error.jump)) {
    jpeg_destroy_decompress(&cinfo);
    return 0;
  }

  jpeg_create_decompress(&cinfo);
  cinfo.progress = &progress;  // creating the object clears it
  jpeg_stdio_src(&cinfo, file);
  jpeg_read_header(&cinfo, TRUE);
  if (!sink.Begin(cinfo.image_width, cinfo.image_height)) {
    jpeg_destroy_decompress(&cinfo);
    return 0;
  }
  cinfo.quantize_colors = TRUE;
  jpeg_start_decompress(&cinfo);
  // The sink sized its picture by the header; with no scaling the output must match it.
  if (cinfo.output_width != cinfo.image_width || cinfo.output_height != cinfo.image_height ||
      cinfo.output_components != 1) {
    jpeg_destroy_decompress(&cinfo);
    return 0;
  }
  SendColorMap(cinfo, sink);

  const JSAMPARRAY row =
      (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE,
                                 cinfo.output_width * JDIMENSION(cinfo.output_components), 1);
  for (JDIMENSION j = 0; j < cinfo.output_height; ++j) {
    if (jpeg_read_scanlines(&cinfo, row, 1) != 1) {
      jpeg_destroy_decompress(&cinfo);
      return 0;
    }
    sink.PutRow(j, row[0], cinfo.output_width);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return 1;
}
