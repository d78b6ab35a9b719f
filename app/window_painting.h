// Painting of the main window's client area: the picture frame, the time text of style 4 and
// the photo, drawn over the already erased light grey background.
#pragma once

#include <string>

#include "platform/drawing/drawing_context.h"

class TPhoto;

struct WindowPaintState {
  Size client;
  int style = 2;
  int format = 1;
  bool photoListed = false;
  TPhoto* photo = nullptr;     // may be null
  std::string timeText;        // the clock text shown in style 4
  std::string notice;          // drawn in the photo's place when no photo is drawn
};

void PaintCalendarWindow(DrawingContext& dc, const WindowPaintState& state);
