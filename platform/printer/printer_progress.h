// The dialog shown while a print job runs: what is printed where, and a Cancel button that
// asks the job to stop.
#pragma once

#include <QDialog>

#include <string>

class QPushButton;

class PrinterProgressDialog : public QDialog {
  Q_OBJECT

 public:
  PrinterProgressDialog(QWidget* parent, const std::string& title, const std::string& device,
                        const std::string& port);

  bool Cancelled() const { return cancelled_; }
  QPushButton* CancelButton() const { return cancel_; }

  // Escape and the window's close both mean Cancel; the dialog stays until the job ends.
  void reject() override;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void Cancel();

  QPushButton* cancel_ = nullptr;
  bool cancelled_ = false;
};
