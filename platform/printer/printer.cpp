#include "platform/printer/printer.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>
#include <cmath>

#include "platform/dialogs/message_box.h"
#include "platform/drawing/painter_context.h"
#include "platform/printer/printer_errors.h"
#include "platform/printer/printer_progress.h"
#include "platform/system/file_replacement.h"

namespace {

// The resolution of a PDF file printed where no printer is installed.
constexpr int kPdfResolution = 300;

void UsePdf(QPrinter& printer, const QString& path) {
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setResolution(kPdfResolution);
  printer.setOutputFileName(path);
}

std::string DeviceName(const QPrinter& printer) {
  if (printer.outputFormat() == QPrinter::PdfFormat) return "PDF file";
  return printer.printerName().toStdString();
}

std::string PortName(const QPrinter& printer) {
  if (printer.outputFormat() == QPrinter::PdfFormat) return printer.outputFileName().toStdString();
  const QString location = QPrinterInfo(printer).location();
  return location.isEmpty() ? std::string("CUPS") : location.toStdString();
}

// Whether a printed PDF file was written to its end: the print engine does not report failed
// writes, but a file cut short by a full disk lacks the end-of-file mark.
bool PdfWrittenInFull(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly) || file.size() < 5) return false;
  const qint64 tail = std::min<qint64>(file.size(), 64);
  if (!file.seek(file.size() - tail)) return false;
  return file.read(tail).contains("%%EOF");
}

// Points a PDF job at a temporary file beside the one asked for, which a finished job moves
// into place, so that a failed or cancelled job leaves the old file as it was.
class PdfJobFile {
 public:
  explicit PdfJobFile(QPrinter& printer)
      : printer_(printer), active_(printer.outputFormat() == QPrinter::PdfFormat) {
    if (!active_) return;
    path_ = printer_.outputFileName();
    temporary_ = QString::fromStdString(TemporaryNameBeside(path_.toStdString()));
    printer_.setOutputFileName(temporary_);
  }
  ~PdfJobFile() {
    if (!active_) return;
    printer_.setOutputFileName(path_);
    if (!committed_) QFile::remove(temporary_);
  }
  PdfJobFile(const PdfJobFile&) = delete;
  PdfJobFile& operator=(const PdfJobFile&) = delete;

  // Moves the finished file into place; false (and the old file kept) when it is incomplete
  // or cannot be synced and renamed.
  bool Commit() {
    if (!active_) return true;
    committed_ = PdfWrittenInFull(temporary_) &&
                 CommitFinishedFile(temporary_.toStdString(), path_.toStdString());
    return committed_;
  }

 private:
  QPrinter& printer_;
  bool active_;
  bool committed_ = false;
  QString path_;
  QString temporary_;
};

}  // namespace

void TPrintout::MeasurePage(int& firstPage, int& lastPage, int& firstSelected, int& lastSelected) {
  firstPage = lastPage = firstSelected = lastSelected = 1;
}

TPrinter::TPrinter() : printer_(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
  if (QPrinterInfo::availablePrinterNames().isEmpty()) {
    UsePdf(*printer_, QDir::current().absoluteFilePath("calendar.pdf"));
  }
}

TPrinter::~TPrinter() = default;

bool TPrinter::Setup(QWidget* parent) {
  QPageSetupDialog dialog(printer_.get(), parent);
  return dialog.exec() == QDialog::Accepted;
}

Size TPrinter::PageSize() const {
  const QRectF area = printer_->pageRect(QPrinter::DevicePixel);
  return {int(std::lround(area.width())), int(std::lround(area.height()))};
}

void TPrinter::PrintToFile(const std::string& path) { UsePdf(*printer_, QString::fromStdString(path)); }

int TPrinter::Print(QWidget* parent, TPrintout& printout, bool prompt) {
  int first = 1, last = 1, firstSelected = 1, lastSelected = 1;
  printout.MeasurePage(first, last, firstSelected, lastSelected);
  // The print dialog proposes a file name from the document's name.
  NameDocument(printout);
  if (prompt) {
    QPrintDialog dialog(printer_.get(), parent);
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintPageRange |
                      QAbstractPrintDialog::PrintShowPageSize);
    dialog.setMinMax(first, last);
    printer_->setFromTo(firstSelected, lastSelected);
    if (dialog.exec() != QDialog::Accepted) return kPrintDialogCancelled;
    // The chosen printer or paper may differ from the one measured before the dialog.
    int unusedFirst = 1, unusedLast = 1;
    printout.MeasurePage(first, last, unusedFirst, unusedLast);
    if (printer_->printRange() == QPrinter::PageRange && printer_->fromPage() > 0) {
      firstSelected = std::max(first, printer_->fromPage());
      lastSelected = std::min(last, printer_->toPage());
    } else {
      firstSelected = first;
      lastSelected = last;
    }
  }
  return RunJob(parent, printout, firstSelected, lastSelected);
}

void TPrinter::NameDocument(const TPrintout& printout) {
  printer_->setDocName(QString::fromStdString(printout.DocumentName()));
  printer_->setCreator(QString::fromStdString(printout.Creator()));
}

int TPrinter::RunJob(QWidget* parent, TPrintout& printout, int firstPage, int lastPage) {
  NameDocument(printout);
  const std::string port = PortName(*printer_);
  PdfJobFile jobFile(*printer_);
  QPainter painter;
  if (!painter.begin(printer_.get())) {
    MessageBox(parent, kPrinterErrorText, kPrintErrorCaption, mb::kOk | mb::kIconStop);
    return sp::kError;
  }

  std::unique_ptr<PrinterProgressDialog> progress;
  if (showProgress_) {
    progress = std::make_unique<PrinterProgressDialog>(parent, printout.Title(),
                                                       DeviceName(*printer_), port);
    progress->show();
  }
  // The progress dialog's Cancel is noticed between the steps of the job.
  auto cancelled = [&progress] {
    if (!progress) return false;
    QApplication::processEvents();
    return progress->Cancelled();
  };

  int code = kPrintDone;
  bool pageStarted = false;
  for (int page = firstPage; page <= lastPage && code == kPrintDone; ++page) {
    if (cancelled()) {
      code = sp::kAppAbort;
      break;
    }
    if (!printout.IsPrintablePage(page)) break;
    if (!DrawPage(painter, printout, page, !pageStarted)) {
      code = sp::kError;
      break;
    }
    pageStarted = true;
  }
  if (code == kPrintDone && cancelled()) code = sp::kAppAbort;

  if (code == sp::kAppAbort) printer_->abort();
  const bool ended = painter.end();
  if (code == kPrintDone &&
      (!ended || printer_->printerState() == QPrinter::Error || !jobFile.Commit())) {
    code = sp::kError;
  }
  progress.reset();
  if (code != kPrintDone) Report(parent, printout, code);
  return code;
}

bool TPrinter::DrawPage(QPainter& painter, TPrintout& printout, int page, bool first) {
  if (!first && !printer_->newPage()) return false;
  PainterContext dc(painter, PageSize());
  printout.PrintPage(page, dc);
  return true;
}

void TPrinter::Report(QWidget* parent, const TPrintout& printout, int code) const {
  MessageBox(parent, NotPrintedMessage(printout.Title(), code), kPrintErrorCaption,
             mb::kOk | mb::kIconStop);
}
