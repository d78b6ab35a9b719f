/*
 * Fits a page into a larger sheet by drawing it through a shifted surface, then adds crop marks
 * directly in sheet coordinates.
 */
#include "printing/page_trim.h"

#include <algorithm>

#include "platform/drawing/drawing_context.h"
#include "printing/offset_context.h"
#include "printing/print_units.h"

Rect PageTrim::TrimIn(Size sheet) const {
  const int edge = bleed + slug;
  // On a sheet too small for both edges the trim becomes empty instead of getting a negative size.
  return {edge, edge, std::max(edge, sheet.cx - edge), std::max(edge, sheet.cy - edge)};
}

void DrawTrimmedPage(DrawingContext& dc, Size sheet, const PageTrim& trim,
                     const std::function<void(DrawingContext&, Size)>& drawPage) {
  const Rect page = trim.TrimIn(sheet);
  OffsetContext onSheet(dc, {page.left, page.top}, {page.Width(), page.Height()});
  drawPage(onSheet, {page.Width(), page.Height()});
  if (trim.slug > 0) DrawCropMarks(dc, page, trim);
}

void DrawCropMarks(DrawingContext& dc, const Rect& trim, const PageTrim& sizes) {
  // A hairline of a quarter point, as print shops draw them.
  const int width = DeviceLength(1, dc.DevicePixelsPerInch().cy);
  const Pen oldPen = dc.SelectPen({PenStyle::Solid, width, kBlack});
  const int from = sizes.bleed;
  const int to = sizes.bleed + sizes.slug;
  // right and bottom are exclusive, so the last page pixel is one before them.
  for (const int x : {trim.left, trim.right - 1}) {
    for (const int y : {trim.top, trim.bottom - 1}) {
      // Marks point away from the page: with bleed 10, slug 20 and trim.left 30, the left one runs
      // from x 20 to 0.
      const int outX = x == trim.left ? -1 : 1;
      const int outY = y == trim.top ? -1 : 1;
      dc.MoveTo(x + outX * from, y);
      dc.LineTo(x + outX * to, y);
      dc.MoveTo(x, y + outY * from);
      dc.LineTo(x, y + outY * to);
    }
  }
  dc.SelectPen(oldPen);
}
