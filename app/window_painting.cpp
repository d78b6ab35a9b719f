/*
 * Paints the client area according to the layout style, or just the notice when no photo is
 * listed. Frame and time text come first and the photo last, so the photo covers whatever it
 * overlaps. The pan origin is used as given, and only in original form; PanOrigin is what keeps it
 * in range.
 */
#include "app/window_painting.h"

#include <algorithm>

#include "app/layout.h"
#include "imaging/photo.h"
#include "platform/system/wait_cursor.h"

namespace {

constexpr int kNoticeMargin = 10;

// The notice wrapped into lines, centred in the photo's rectangle.
void DrawNotice(DrawingContext& dc, const std::string& notice, const Rect& photoRect) {
  if (notice.empty() || photoRect.IsEmpty()) return;
  constexpr unsigned kFormat = dt::kCenter | dt::kWordBreak | dt::kNoPrefix;
  Rect box{photoRect.left + kNoticeMargin, photoRect.top, photoRect.right - kNoticeMargin,
           photoRect.bottom};
  // Measuring changes the rectangle, so it works on a copy. Text 60 high in a photo area of 200
  // starts 70 down; taller text starts at the top.
  Rect needed = box;
  dc.DrawText(notice, needed, kFormat | dt::kCalcRect);
  box.top = photoRect.top + std::max(0, (photoRect.Height() - needed.Height()) / 2);
  // On the window's own background, not on a box of the text colour's background.
  const BkMode previous = dc.SetBkMode(BkMode::Transparent);
  dc.DrawText(notice, box, kFormat);
  dc.SetBkMode(previous);
}

}  // namespace

Point PanOrigin(Point wanted, Size photo, Size frame) {
  // The inner max keeps the upper bound from falling below 0, which std::clamp doesn't allow.
  // Photo 1000 wide, frame 400: 750 becomes 600.
  return {std::clamp(wanted.x, 0, std::max(0, photo.cx - frame.cx)),
          std::clamp(wanted.y, 0, std::max(0, photo.cy - frame.cy))};
}

PhotoDrawing PaintCalendarWindow(DrawingContext& dc, const WindowPaintState& s) {
  const int w = s.client.cx;
  const int h = s.client.cy;
  const Rect photoRect = PhotoRect(s.style, w, h);
  if (!s.photoListed) {
    DrawNotice(dc, s.notice, photoRect);
    return PhotoDrawing::kDrawn;
  }

  if (HasPictureFrame(s.style)) {
    const Pen previous = dc.SelectPen({PenStyle::Solid, 1, kWhite});
    dc.MoveTo(Half(w) - 5, 5);
    dc.LineTo(5, 5);
    dc.LineTo(5, h - 5);
    // The line goes on from the pen's last position. The returned white pen is ignored; previous
    // already holds the one to restore.
    dc.SelectPen({PenStyle::Solid, 1, kGrey});
    dc.LineTo(Half(w) - 5, h - 5);
    dc.LineTo(Half(w) - 5, 5);
    dc.SelectPen(previous);
  }

  if (HasTimeText(s.style)) {
    const Pen previous = dc.SelectPen({PenStyle::Solid, 1, kBlack});
    Rect box = TimeTextRect(w, h);
    dc.DrawText(s.timeText, box, dt::kLeft | dt::kTop);
    dc.SelectPen(previous);
  }

  if (s.photo && !photoRect.IsEmpty()) {
    WaitCursor wait;
    const bool original = s.format == PhotoFormat::Original;
    return s.photo->Draw(dc, original ? s.origin.x : 0, original ? s.origin.y : 0, photoRect.left,
                         photoRect.top, photoRect.right, photoRect.bottom, NumberOf(s.format),
                         rop::kSrcCopy);
  }
  if (!s.photo) DrawNotice(dc, s.notice, photoRect);
  return PhotoDrawing::kDrawn;
}
