// How sharp a photo prints: the pixels per inch it has on paper in its place on the page, and
// the words that warn of photos printed below print resolution.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/drawing/geometry.h"
#include "printing/print_style.h"

// Below this a photo looks soft on paper.
inline constexpr int kPrintResolutionPpi = 150;

// Pixels per inch of a picture of picture pixels printed into frame device pixels at dpi:
// stretched to the frame, the fewer of its two directions; kept in proportion, the one that
// fills the frame; at least 1, and 0 for an empty picture or frame.
int PrintedPpi(Size picture, Size frame, int dpi, bool keepProportions);

// The size of the photo's place on a page of style (see LayoutCalendarPage); none when the
// style prints no photo.
std::optional<Size> PhotoFrameOf(PrintStyle style, Size page, bool dayPage = true);

struct LowResolutionPhoto {
  std::string name;  // as the user knows it: the file's name
  int ppi = 0;
};

// "lake.jpg prints at 45 ppi, below 150 ppi, and may look blurred.", or a list of such photos;
// empty when there are none.
std::string LowResolutionNote(const std::vector<LowResolutionPhoto>& photos);
