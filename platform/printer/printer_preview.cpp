// The print preview: Qt's preview dialog over the printer, asking the printout for its pages
// whenever it shows them and when the user prints from it.
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include "platform/dialogs/message_box.h"
#include "platform/printer/printer.h"
#include "platform/printer/printer_errors.h"

int TPrinter::Preview(QWidget* parent, TPrintout& printout) {
  QPrintPreviewDialog dialog(printer_.get(), parent);
  QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&](QPrinter* target) {
    int first = 1, last = 1, firstSelected = 1, lastSelected = 1;
    printout.MeasurePage(first, last, firstSelected, lastSelected);
    QPainter painter;
    if (target != printer_.get() || !painter.begin(target)) {
      MessageBox(&dialog, kPrinterErrorText, kPrintErrorCaption, mb::kOk | mb::kIconStop);
      return;
    }
    bool drawn = true;
    for (int page = first; drawn && page <= last && printout.IsPrintablePage(page); ++page) {
      drawn = DrawPage(painter, printout, page, page == first);
    }
    // Printed from the preview, a page that could not be written is reported as a job's is.
    if (!painter.end() || !drawn || target->printerState() == QPrinter::Error) {
      Report(&dialog, printout, sp::kError);
    }
  });
  return dialog.exec() == QDialog::Accepted ? kPrintDone : kPrintDialogCancelled;
}
