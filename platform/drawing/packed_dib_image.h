// A packed bitmap, or a region of it, as a QImage in its own form: 8-bit indexed with the
// colour table where it has indices, else 32-bit. Handed to paint engines that scale images
// themselves (printers, PDF files), so the output keeps the picture's own resolution.
#pragma once

#include <QImage>

#include "platform/drawing/geometry.h"
#include "platform/drawing/packed_dib.h"

// region is in picture coordinates (row 0 at the top) and must lie inside the picture. A null
// image when its memory cannot be had.
QImage PackedDibImage(const PackedDib& dib, const Rect& region);
