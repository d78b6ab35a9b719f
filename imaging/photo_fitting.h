// Where a fitted photo goes inside its frame when it keeps its proportions.
#pragma once

#include "platform/drawing/geometry.h"

// The largest rectangle of the picture's proportions inside frame, centred in it (odd spare
// pixels go right and below); the frame itself when either is empty.
Rect FitKeepingProportions(int pictureWidth, int pictureHeight, const Rect& frame);
