/*
 * Stacks three centred lines over a button and only records the wish to stop: the button and
 * Escape lead to Cancel, whose flag is read through Cancelled().
 */
#include "platform/printer/printer_progress.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QLabel* CentredLabel(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setAlignment(Qt::AlignHCenter);
  // Keeps a title such as "<b>" from being read as markup.
  label->setTextFormat(Qt::PlainText);
  return label;
}

}  // namespace

PrinterProgressDialog::PrinterProgressDialog(QWidget* parent, const std::string& title,
                                             const std::string& device, const std::string& port)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setWindowTitle("Printing");
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(CentredLabel("Now printing", this));
  layout->addWidget(
      CentredLabel(QString("'%1' on the").arg(QString::fromStdString(title)), this));
  // Both values go in with one call, so a "%2" inside the device name stays as it is.
  layout->addWidget(CentredLabel(
      QString("%1 on %2").arg(QString::fromStdString(device), QString::fromStdString(port)), this));
  cancel_ = new QPushButton("Cancel", this);
  cancel_->setObjectName("2");
  layout->addWidget(cancel_, 0, Qt::AlignHCenter);
  connect(cancel_, &QPushButton::clicked, this, &PrinterProgressDialog::Cancel);
}

void PrinterProgressDialog::Cancel() {
  cancelled_ = true;
  cancel_->setEnabled(false);
}

// The base version is not called, as it would hide the dialog.
void PrinterProgressDialog::reject() { Cancel(); }

void PrinterProgressDialog::closeEvent(QCloseEvent* event) { event->ignore(); }
