// A page printed for a print shop: the sheet is larger than the page, which it carries in its
// middle (the trim); photos that reach the page's edge run on past it by the bleed, and crop
// marks outside the bleed show where to cut.
#pragma once

#include <functional>

#include "platform/drawing/geometry.h"

class DrawingContext;

struct PageTrim {
  int bleed = 0;  // device pixels the photo runs past the trim
  int slug = 0;   // device pixels beyond the bleed that carry the crop marks; 0: no marks
  bool On() const { return bleed > 0 || slug > 0; }
  // The page inside a sheet of sheet pixels.
  Rect TrimIn(Size sheet) const;
};

// Draws a page into the trim of the sheet dc shows (drawPage draws at the page's own origin,
// into a page of the size it is given), then the crop marks at the trim's corners.
void DrawTrimmedPage(DrawingContext& dc, Size sheet, const PageTrim& trim,
                     const std::function<void(DrawingContext&, Size)>& drawPage);

// The crop marks of trim: at each corner a line along each edge, in the slug, starting the
// bleed away from the trim so that none reaches into the printed bleed.
void DrawCropMarks(DrawingContext& dc, const Rect& trim, const PageTrim& sizes);
