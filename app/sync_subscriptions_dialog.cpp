/*
 * Lets the user add, view and remove calendar subscriptions. The center holds them, and Relist
 * rebuilds the rows from it after the dialog's own actions and on subscriptionsChanged, so a fetch
 * that ends while the dialog is open shows its result. Each row carries its subscription's id,
 * which Remove hands back to the center.
 */
#include "app/sync_subscriptions_dialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/sync_center.h"

SubscriptionsDialog::SubscriptionsDialog(QWidget* parent, SyncCenter& center)
    : QDialog(parent), center_(center) {
  setWindowTitle(QStringLiteral("Subscribe"));
  // Qt's parent-child ownership: the dialog deletes its widgets.
  address_ = new QLineEdit(this);
  address_->setPlaceholderText(QStringLiteral("webcal://example.org/holidays.ics"));
  subscribe_ = new QPushButton(QStringLiteral("&Subscribe"), this);
  list_ = new QListWidget(this);
  remove_ = new QPushButton(QStringLiteral("&Remove"), this);
  status_ = new QLabel(this);
  status_->setWordWrap(true);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);

  auto* entry = new QHBoxLayout;
  entry->addWidget(address_, 1);
  entry->addWidget(subscribe_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("&Address of a calendar (.ics):"), this));
  layout->addLayout(entry);
  layout->addWidget(list_, 1);
  layout->addWidget(remove_);
  layout->addWidget(status_);
  layout->addWidget(buttons);

  connect(subscribe_, &QPushButton::clicked, this, &SubscriptionsDialog::Subscribe);
  connect(remove_, &QPushButton::clicked, this, &SubscriptionsDialog::Remove);
  connect(buttons, &QDialogButtonBox::rejected, this, &SubscriptionsDialog::reject);
  // The center outlives the dialog and goes on emitting; with this as receiver Qt drops the
  // connection when the dialog is destroyed.
  connect(&center_, &SyncCenter::subscriptionsChanged, this, &SubscriptionsDialog::Relist);
  Relist();
}

void SubscriptionsDialog::Relist() {
  list_->clear();
  for (const Subscription& s : center_.SubscriptionList()) {
    QString line = QString::fromStdString(s.url);
    if (!s.result.empty()) line += QStringLiteral(": ") + QString::fromStdString(s.result);
    auto* item = new QListWidgetItem(line, list_);
    item->setData(Qt::UserRole, s.id);
  }
  remove_->setEnabled(list_->count() > 0);
}

void SubscriptionsDialog::Subscribe() {
  QString why;
  if (!center_.Subscribe(address_->text(), why)) {
    // The address stays in the field on failure, so that the user can correct it.
    status_->setText(why);
    return;
  }
  status_->setText(QStringLiteral("Subscribed; the calendar is being read."));
  address_->clear();
  Relist();
}

void SubscriptionsDialog::Remove() {
  const QListWidgetItem* chosen = list_->currentItem();
  if (!chosen) {
    status_->setText(QStringLiteral("Choose the subscription to remove."));
    return;
  }
  // Unsubscribe emits subscriptionsChanged, which runs Relist and deletes the chosen item before
  // the call returns. The id is therefore read first, and chosen must not be used after this line.
  if (!center_.Unsubscribe(chosen->data(Qt::UserRole).toInt())) {
    status_->setText(QStringLiteral("The subscription cannot be removed."));
    return;
  }
  status_->setText(QStringLiteral("Removed."));
  Relist();
}

void RunSubscriptionsDialog(QWidget* parent, SyncCenter& center) {
  SubscriptionsDialog dialog(parent, center);
  dialog.exec();
}
