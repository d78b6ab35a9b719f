#include "app/window_painting.h"

#include "app/layout.h"
#include "imaging/photo.h"
#include "platform/system/wait_cursor.h"

void PaintCalendarWindow(DrawingContext& dc, const WindowPaintState& s) {
  if (!s.photoListed) return;
  const int w = s.client.cx;
  const int h = s.client.cy;

  if (HasPictureFrame(s.style)) {
    const Pen previous = dc.SelectPen({PenStyle::Solid, 1, kWhite});
    dc.MoveTo(Half(w) - 5, 5);
    dc.LineTo(5, 5);
    dc.LineTo(5, h - 5);
    dc.SelectPen({PenStyle::Solid, 1, kGrey});
    dc.LineTo(Half(w) - 5, h - 5);
    dc.LineTo(Half(w) - 5, 5);
    dc.SelectPen(previous);
  }

  if (s.style == 4) {
    const Pen previous = dc.SelectPen({PenStyle::Solid, 1, kBlack});
    Rect box = TimeTextRect(w, h);
    dc.DrawText(s.timeText, box, dt::kLeft | dt::kTop);
    dc.SelectPen(previous);
  }

  const Rect photoRect = PhotoRect(s.style, w, h);
  if (s.photo && !photoRect.IsEmpty()) {
    WaitCursor wait;
    s.photo->Draw(dc, 0, 0, photoRect.left, photoRect.top, photoRect.right, photoRect.bottom,
                  s.format, rop::kSrcCopy);
  }
}
