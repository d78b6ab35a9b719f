// The mark of a repeating entry in the day list: a circling arrow at the item's right end.
#pragma once

#include "platform/drawing/drawing_context.h"

// The gap between the mark and the item's right edge, in pixels.
inline constexpr int kRepeatMarkGap = 4;

// Draws the mark into item in the current text colour, centred on the item's height.
void DrawRepeatMark(DrawingContext& dc, const Rect& item);
