#include "imaging/gif_decoder.h"

GifDecodeResult DecodeGif(std::span<const std::uint8_t> file) { return {}; }
