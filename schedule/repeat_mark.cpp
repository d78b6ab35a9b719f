#include "schedule/repeat_mark.h"

void DrawRepeatMark(DrawingContext& dc, const Rect& item) {
  Rect mark = item;
  mark.right -= kRepeatMarkGap;
  // The arrow is a character, so that it follows the list's font and size.
  dc.DrawText("\u21BB", mark, dt::kSingleLine | dt::kVCenter | dt::kRight | dt::kNoPrefix);
}
