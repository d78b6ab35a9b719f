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
    for (int page = first; page <= last && printout.IsPrintablePage(page); ++page) {
      if (!DrawPage(painter, printout, page, page == first)) break;
    }
  });
  return dialog.exec() == QDialog::Accepted ? kPrintDone : kPrintDialogCancelled;
}
