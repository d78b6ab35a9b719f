/*
 * Moves a text rectangle onto the inner surface and back, so callers measuring with kCalcRect get
 * page coordinates.
 */
#include "printing/offset_context.h"

int OffsetContext::DrawText(std::string_view text, Rect& rect, unsigned format) {
  Rect moved = Moved(rect);
  const int height = Inner().DrawText(text, moved, format);
  rect = {moved.left - offset_.x, moved.top - offset_.y, moved.right - offset_.x,
          moved.bottom - offset_.y};
  return height;
}
