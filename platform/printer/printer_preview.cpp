// The print preview: Qt's preview dialog over the printer, asking the printout for its pages
// whenever it shows them and when the user prints from it.
#include <QPaintEngine>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include <utility>
#include <vector>

#include "platform/dialogs/message_box.h"
#include "platform/drawing/device_bitmap.h"
#include "platform/drawing/painter_context.h"
#include "platform/printer/printer.h"
#include "platform/printer/printer_errors.h"

namespace {

// Draws as the context it wraps and adds a hairline, one screen pixel wide at any zoom, along
// every line: a preview shrinks a page of printer pixels to a few screen pixels an inch, where
// a line of two printer pixels would vanish. The hairlines are drawn once the page is, so that
// no text box or fill drawn after a line covers them. The printed page has no hairlines.
class HairlineContext : public DrawingContext {
 public:
  explicit HairlineContext(PainterContext& inner) : inner_(inner) {}

  // Draws the hairlines of the lines drawn so far.
  void DrawHairlines() {
    QPainter& painter = inner_.Painter();
    for (const auto& [line, color] : hairlines_) {
      QPen hairline(color);
      hairline.setWidth(0);  // cosmetic: one pixel of the screen it is shown on
      painter.setPen(hairline);
      painter.drawLine(line);
    }
    hairlines_.clear();
  }

  Size DeviceSize() const override { return inner_.DeviceSize(); }
  Size DevicePixelsPerInch() const override { return inner_.DevicePixelsPerInch(); }
  Pen SelectPen(const Pen& pen) override {
    pen_ = pen;
    return inner_.SelectPen(pen);
  }
  Brush SelectBrush(const Brush& brush) override { return inner_.SelectBrush(brush); }
  FontSpec SelectFont(const FontSpec& font) override { return inner_.SelectFont(font); }
  ColorRef SetTextColor(ColorRef color) override { return inner_.SetTextColor(color); }
  ColorRef SetBkColor(ColorRef color) override { return inner_.SetBkColor(color); }
  BkMode SetBkMode(BkMode mode) override { return inner_.SetBkMode(mode); }

  void MoveTo(int x, int y) override {
    position_ = {x, y};
    inner_.MoveTo(x, y);
  }
  void LineTo(int x, int y) override {
    inner_.LineTo(x, y);
    Hairline(QLineF(position_.x + 0.5, position_.y + 0.5, x + 0.5, y + 0.5));
    position_ = {x, y};
  }
  void Rectangle(const Rect& rect) override {
    inner_.Rectangle(rect);
    if (rect.IsEmpty()) return;
    const double l = rect.left + 0.5, t = rect.top + 0.5;
    const double r = rect.right - 0.5, b = rect.bottom - 0.5;
    Hairline(QLineF(l, t, r, t));
    Hairline(QLineF(l, b, r, b));
    Hairline(QLineF(l, t, l, b));
    Hairline(QLineF(r, t, r, b));
  }
  void FillRect(const Rect& rect, ColorRef color) override { inner_.FillRect(rect, color); }
  void DrawFocusRect(const Rect& rect) override { inner_.DrawFocusRect(rect); }

  void TextOut(int x, int y, std::string_view text) override { inner_.TextOut(x, y, text); }
  int DrawText(std::string_view text, Rect& rect, unsigned format) override {
    return inner_.DrawText(text, rect, format);
  }
  TextMetrics GetTextMetrics() override { return inner_.GetTextMetrics(); }
  Size GetTextExtent(std::string_view text) override { return inner_.GetTextExtent(text); }

  const Palette* SelectPalette(const Palette* palette, bool background) override {
    return inner_.SelectPalette(palette, background);
  }
  unsigned RealizePalette() override { return inner_.RealizePalette(); }
  int SetStretchBltMode(int mode) override { return inner_.SetStretchBltMode(mode); }
  int StretchDIBits(const Rect& dest, const Rect& source, std::span<const std::uint8_t> packedDib,
                    std::uint32_t rasterOp) override {
    return inner_.StretchDIBits(dest, source, packedDib, rasterOp);
  }
  std::unique_ptr<DeviceBitmap> CreateDIBitmap(std::span<const std::uint8_t> packedDib) override {
    return inner_.CreateDIBitmap(packedDib);
  }
  void BitBlt(const Rect& dest, const DeviceBitmap& source, Point sourceOrigin,
              std::uint32_t rasterOp) override {
    inner_.BitBlt(dest, source, sourceOrigin, rasterOp);
  }

 private:
  void Hairline(const QLineF& line) {
    if (pen_.style != PenStyle::Null) hairlines_.push_back({line, ToQColor(pen_.color)});
  }

  PainterContext& inner_;
  std::vector<std::pair<QLineF, QColor>> hairlines_;
  Pen pen_;
  Point position_;
};

}  // namespace

bool TPrinter::DrawRequestedPages(QWidget* owner, QPrinter* target, TPrintout& printout) {
  int first = 1, last = 1, firstSelected = 1, lastSelected = 1;
  printout.MeasurePage(first, last, firstSelected, lastSelected);
  NameDocument(printout);
  QPainter painter;
  if (target != printer_.get() || !painter.begin(target)) {
    MessageBox(owner, kPrinterErrorText, kPrintErrorCaption, mb::kOk | mb::kIconStop);
    return false;
  }
  // The preview records the pages as pictures; printed from it, the printer's own engine draws.
  const bool shown = painter.paintEngine()->type() == QPaintEngine::Picture;
  bool drawn = true;
  for (int page = first; drawn && page <= last && printout.IsPrintablePage(page); ++page) {
    if (page != first && !printer_->newPage()) {
      drawn = false;
      break;
    }
    PainterContext dc(painter, PageSize());
    if (shown) {
      HairlineContext preview(dc);
      printout.PrintPage(page, preview);
      preview.DrawHairlines();
    } else {
      printout.PrintPage(page, dc);
    }
  }
  // Printed from the preview, a page that could not be written is reported as a job's is.
  if (!painter.end() || !drawn || target->printerState() == QPrinter::Error) {
    Report(owner, printout, sp::kError);
    return false;
  }
  return true;
}

int TPrinter::Preview(QWidget* parent, TPrintout& printout) {
  QPrintPreviewDialog dialog(printer_.get(), parent);
  QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&](QPrinter* target) {
    DrawRequestedPages(&dialog, target, printout);
  });
  return dialog.exec() == QDialog::Accepted ? kPrintDone : kPrintDialogCancelled;
}
