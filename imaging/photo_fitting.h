// Where a fitted photo goes inside its frame when it keeps its proportions.
#pragma once

#include "platform/drawing/geometry.h"

// The largest rectangle of the picture's proportions inside frame, centred in it (odd spare
// pixels go right and below); the frame itself when either is empty.
Rect FitKeepingProportions(int pictureWidth, int pictureHeight, const Rect& frame);

// The size a fitted 256-colour picture of the picture's proportions is made for, so that it is
// drawn at about its own size in frame: the frame, or with keepProportions the largest
// rectangle of those proportions inside it; its sides rounded up to a 256-colour bitmap's
// (width a multiple of 4, height even), so that such a bitmap needs no padding.
Size FittedBitmapSize(int pictureWidth, int pictureHeight, Size frame, bool keepProportions);
