// The print preview: Qt's preview dialog over the printer, asking the printout for its pages
// whenever it shows them and when the user prints from it.
#include <QPaintEngine>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include <utility>
#include <vector>

#include "platform/dialogs/message_box.h"
#include "platform/drawing/forwarding_context.h"
#include "platform/drawing/painter_context.h"
#include "platform/printer/printer.h"
#include "platform/printer/printer_errors.h"

namespace {

// Draws as the context it wraps and adds a hairline, one screen pixel wide at any zoom, along
// every line: a preview shrinks a page of printer pixels to a few screen pixels an inch, where
// a line of two printer pixels would vanish. The hairlines are drawn once the page is, so that
// no text box or fill drawn after a line covers them. The printed page has no hairlines.
class HairlineContext : public ForwardingContext {
 public:
  explicit HairlineContext(PainterContext& inner) : ForwardingContext(inner), painter_(inner) {}

  // Draws the hairlines of the lines drawn so far.
  void DrawHairlines() {
    QPainter& painter = painter_.Painter();
    for (const auto& [line, color] : hairlines_) {
      QPen hairline(color);
      hairline.setWidth(0);  // cosmetic: one pixel of the screen it is shown on
      painter.setPen(hairline);
      painter.drawLine(line);
    }
    hairlines_.clear();
  }

  Pen SelectPen(const Pen& pen) override {
    pen_ = pen;
    return Inner().SelectPen(pen);
  }
  void MoveTo(int x, int y) override {
    position_ = {x, y};
    Inner().MoveTo(x, y);
  }
  void LineTo(int x, int y) override {
    Inner().LineTo(x, y);
    Hairline(QLineF(position_.x + 0.5, position_.y + 0.5, x + 0.5, y + 0.5));
    position_ = {x, y};
  }
  void Rectangle(const Rect& rect) override {
    Inner().Rectangle(rect);
    if (rect.IsEmpty()) return;
    const double l = rect.left + 0.5, t = rect.top + 0.5;
    const double r = rect.right - 0.5, b = rect.bottom - 0.5;
    Hairline(QLineF(l, t, r, t));
    Hairline(QLineF(l, b, r, b));
    Hairline(QLineF(l, t, l, b));
    Hairline(QLineF(r, t, r, b));
  }

 private:
  void Hairline(const QLineF& line) {
    if (pen_.style != PenStyle::Null) hairlines_.push_back({line, ToQColor(pen_.color)});
  }

  PainterContext& painter_;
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
