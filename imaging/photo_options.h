// How photos are read and drawn beyond the classic look: upright by their EXIF orientation,
// in full colour, scaled smoothly and fitted in proportion. A photo object starts with all of
// them off, reading and drawing exactly as the classic path does; the program turns on what its
// settings ask for (upright by default).
#pragma once

#include "platform/drawing/geometry.h"

struct PhotoOptions {
  bool upright = false;          // JPEGs turned by their EXIF Orientation tag
  bool fullColour = false;       // JPEGs kept at 24 bits instead of 256 quantised colours
  bool smoothScaling = false;    // fitted photos area-averaged (shrunk) or bilinear (enlarged)
  bool keepProportions = false;  // fitted photos centred inside their frame, not stretched
  // The frame a fitted photo is drawn into, so that a JPEG may be decoded at a smaller scale
  // that still covers it; {0, 0} when the full size is needed (original form).
  Size fitFrame;
  // Transparent parts composed over paper white instead of the window's grey: for printing.
  bool overWhite = false;
  // A JPEG read for fitFrame may be decoded at any eighth of its size (1/8 to 8/8) that covers
  // it, not only at 1/2, 1/4 or 1/8: for printing, where the frame is large.
  bool inEighths = false;
  friend bool operator==(const PhotoOptions&, const PhotoOptions&) = default;
};

// The options that change what Load reads; photos loaded with equal read options are the same.
// A fitted 256-colour JPEG is shrunk to the size it is drawn at before it is quantised, so the
// way it is scaled and fitted is read too.
struct PhotoReadOptions {
  bool upright = false;
  bool fullColour = false;
  Size fitFrame;
  bool overWhite = false;
  bool inEighths = false;
  bool smoothScaling = false;
  bool keepProportions = false;
  friend bool operator==(const PhotoReadOptions&, const PhotoReadOptions&) = default;
};

inline PhotoReadOptions ReadOptionsOf(const PhotoOptions& options) {
  return {options.upright,   options.fullColour,    options.fitFrame,       options.overWhite,
          options.inEighths, options.smoothScaling, options.keepProportions};
}

// Options that read as read says (and otherwise draw as the classic look).
inline PhotoOptions OptionsReadingAs(const PhotoReadOptions& read) {
  return {.upright = read.upright,
          .fullColour = read.fullColour,
          .smoothScaling = read.smoothScaling,
          .keepProportions = read.keepProportions,
          .fitFrame = read.fitFrame,
          .overWhite = read.overWhite,
          .inEighths = read.inEighths};
}
