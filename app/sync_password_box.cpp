#include "app/sync_password_box.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

SyncPasswordBox::SyncPasswordBox(QWidget* parent, const QString& user, const QString& server)
    : QDialog(parent) {
  setWindowTitle(QStringLiteral("Sync"));
  // Qt's parent-child ownership: the box deletes its widgets.
  question_ = new QLabel(
      QStringLiteral("The password of %1 at %2, for this run of Solvenna:").arg(user, server), this);
  question_->setWordWrap(true);
  password_ = new QLineEdit(this);
  password_->setEchoMode(QLineEdit::Password);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(question_);
  layout->addWidget(password_);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(this, &QDialog::finished, this, [this](int result) {
    const QString typed = password_->text();
    // The field is cleared at once so the password lives on only where it was handed.
    password_->clear();
    if (result == QDialog::Accepted && !typed.isEmpty()) {
      emit answered(typed);
    } else {
      emit refused();
    }
  });
}
