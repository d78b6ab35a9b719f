/*
 * Works out how many photo pixels fall on an inch of paper and words the warning about blurred
 * photos. PhotoFrameOf gives the frame size that PrintedPpi can measure against. LowResolutionNote
 * lists whatever it is handed and does not compare with the threshold itself.
 */
#include "printing/print_resolution.h"

#include <algorithm>

#include "printing/page_layout.h"

int PrintedPpi(Size picture, Size frame, int dpi, bool keepProportions) {
  if (picture.cx <= 0 || picture.cy <= 0 || frame.cx <= 0 || frame.cy <= 0) return 0;
  // A 600 by 300 picture in a 1200 by 1200 frame at 600 dpi has 300 across and 150 down: 300 in
  // proportion, 150 stretched.
  const long long across = 1LL * picture.cx * dpi / frame.cx;
  const long long down = 1LL * picture.cy * dpi / frame.cy;
  // A picture of a few pixels on a page still has a resolution: never below 1.
  return int(std::max(1LL, keepProportions ? std::max(across, down) : std::min(across, down)));
}

std::optional<Size> PhotoFrameOf(PrintStyle style, Size page, bool dayPage) {
  const PageLayout layout = LayoutCalendarPage(style, {page.cx, page.cy, 0, 0}, dayPage);
  if (!layout.photo) return std::nullopt;
  return Size{layout.photo->Width(), layout.photo->Height()};
}

std::string LowResolutionNote(const std::vector<LowResolutionPhoto>& photos) {
  const std::string below = "below " + std::to_string(kPrintResolutionPpi) + " ppi";
  if (photos.empty()) return {};
  if (photos.size() == 1) {
    return photos[0].name + " prints at " + std::to_string(photos[0].ppi) + " ppi, " + below +
           ", and may look blurred.";
  }
  // Six photos give four names and "and 2 more".
  constexpr std::size_t kNamed = 4;
  std::string note = "These photos print " + below + " and may look blurred: ";
  for (std::size_t i = 0; i < photos.size() && i < kNamed; ++i) {
    if (i > 0) note += ", ";
    note += photos[i].name + " (" + std::to_string(photos[i].ppi) + " ppi)";
  }
  if (photos.size() > kNamed) note += " and " + std::to_string(photos.size() - kNamed) + " more";
  return note + ".";
}
