// How the page prints its photo: as the photo prints itself, or, with smooth scaling chosen,
// smoothly resampled to the size it covers on paper, as the window shows it.
#pragma once

#include "platform/drawing/geometry.h"

class DrawingContext;
class TPhoto;

// The most pixels an inch a smoothly scaled photo is given on paper: more than the eye sees.
inline constexpr int kSmoothPrintPpi = 300;

// The size of the smooth copy of a picture printed into dest on a device of dpi: dest's size,
// at no more than kSmoothPrintPpi.
Size SmoothPrintSize(const Rect& dest, Size dpi);

// Prints photo into rect (kept in proportion when the photo's options say so).
void PrintPhotoOnPaper(DrawingContext& dc, TPhoto& photo, const Rect& rect);
