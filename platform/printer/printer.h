// The printer and the printout: a print job over Qt's print support. The printer offers the
// page set-up dialog, runs the print dialog, shows the progress of a job with a way to cancel
// it, and reports a failed job; the printout says which pages exist and draws them.
#pragma once

#include <memory>
#include <string>

#include "platform/drawing/geometry.h"

class DrawingContext;
class QPainter;
class QPrinter;
class QWidget;

class TPrintout {
 public:
  explicit TPrintout(std::string title) : title_(std::move(title)) {}
  virtual ~TPrintout() = default;
  TPrintout(const TPrintout&) = delete;
  TPrintout& operator=(const TPrintout&) = delete;

  // Names the printout to the user in the progress dialog and in the report of a failure.
  const std::string& Title() const { return title_; }
  // The document's title, as a print queue and a PDF file's Title show it; the title above
  // unless the printout has a name of its own.
  virtual std::string DocumentName() const { return title_; }
  // The program named as a PDF file's creator; none unless the printout says.
  virtual std::string Creator() const { return {}; }

  // Run before the print dialog, and again once a printer and paper are chosen: the pages that
  // exist and the range first offered for printing.
  virtual void MeasurePage(int& firstPage, int& lastPage, int& firstSelected, int& lastSelected);
  virtual bool IsPrintablePage(int page) { return page == 1; }
  // Draws one page; dc's origin is the top left of the printable area.
  virtual void PrintPage(int page, DrawingContext& dc) = 0;

 private:
  std::string title_;
};

// Print's answers besides the negative spooler codes of printer_errors.h.
inline constexpr int kPrintDone = 1;
inline constexpr int kPrintDialogCancelled = 0;

class TPrinter {
 public:
  // The system's default printer, or, where no printer is installed, the PDF file
  // calendar.pdf in the current folder (the folder the program started in).
  TPrinter();
  ~TPrinter();
  TPrinter(const TPrinter&) = delete;
  TPrinter& operator=(const TPrinter&) = delete;

  // The page set-up dialog: paper, orientation, margins. False when cancelled.
  bool Setup(QWidget* parent);

  // Prints printout. With prompt, the print dialog comes first, limited to the printout's pages
  // and offering a PDF file; Cancel there prints nothing. A job that fails is reported to the
  // user in a message box. Answers kPrintDone, kPrintDialogCancelled or the spooler code of
  // the failure.
  int Print(QWidget* parent, TPrintout& printout, bool prompt);

  // Shows the printout's pages in the print preview, drawn as a job draws them, from where the
  // user may print them. Answers kPrintDone when printed from there, else
  // kPrintDialogCancelled.
  int Preview(QWidget* parent, TPrintout& printout);
  // Draws the printout's pages on target as the preview asks for them: shown in the preview,
  // every line is at least one screen pixel wide at any zoom; printed from there, the pages
  // are those a job prints. False, with a message owned by owner, when a page could not be
  // drawn or written.
  bool DrawRequestedPages(QWidget* owner, QPrinter* target, TPrintout& printout);

  // The printable area of the current printer and paper, in device pixels.
  Size PageSize() const;

  // Sends the following jobs to a PDF file at path instead of a printer, so that a job needs
  // no dialog.
  void PrintToFile(const std::string& path);
  // Shows or hides the progress dialog of the following jobs.
  void ShowProgress(bool show) { showProgress_ = show; }

  // The underlying Qt printer, for resolution and paper settings.
  QPrinter& Device() { return *printer_; }

 private:
  int RunJob(QWidget* parent, TPrintout& printout, int firstPage, int lastPage);
  // Draws page on painter's printer, after a new sheet unless it is the first; false when no
  // new sheet can be started.
  bool DrawPage(QPainter& painter, TPrintout& printout, int page, bool first);
  void Report(QWidget* parent, const TPrintout& printout, int code) const;
  // Names the document the printer is about to receive.
  void NameDocument(const TPrintout& printout);

  std::unique_ptr<QPrinter> printer_;
  bool showProgress_ = true;
};
