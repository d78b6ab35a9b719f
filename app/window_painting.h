// Painting of the main window's client area: the picture frame, the time text of style 4 and
// the photo, drawn over the already erased light grey background.
#pragma once

#include <string>

#include "app/display_modes.h"
#include "platform/drawing/drawing_context.h"

class TPhoto;
enum class PhotoDrawing;

struct WindowPaintState {
  Size client;
  LayoutStyle style = LayoutStyle::ClockAndCalendar;
  PhotoFormat format = PhotoFormat::Fit;
  bool photoListed = false;
  TPhoto* photo = nullptr;     // may be null
  std::string timeText;        // the clock text shown in style 4
  std::string notice;          // drawn in the photo's place when no photo is drawn
  Point origin;                // the photo's pixel at the frame's top left, in original form
};

// The photo's pixel to show at the frame's top left when the user asks for wanted: as near
// to it as keeps the frame covered by the photo, (0, 0) for a photo no larger than its frame.
Point PanOrigin(Point wanted, Size photo, Size frame);

// What the photo's drawing asks of the window (a message to show once the paint is over).
PhotoDrawing PaintCalendarWindow(DrawingContext& dc, const WindowPaintState& state);
