// Sync, Subscribe...: the subscribed calendars with the result of their last fetch, an address
// to subscribe to (https:// or webcal://), and Remove for the chosen subscription.
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class SyncCenter;

class SubscriptionsDialog : public QDialog {
  Q_OBJECT

 public:
  SubscriptionsDialog(QWidget* parent, SyncCenter& center);

  QLineEdit& Address() { return *address_; }
  QListWidget& List() { return *list_; }
  QPushButton& SubscribeButton() { return *subscribe_; }
  QPushButton& RemoveButton() { return *remove_; }
  QLabel& Status() { return *status_; }

 private:
  void Subscribe();
  void Remove();
  void Relist();

  SyncCenter& center_;
  QLineEdit* address_;
  QPushButton* subscribe_;
  QListWidget* list_;
  QPushButton* remove_;
  QLabel* status_;
};

void RunSubscriptionsDialog(QWidget* parent, SyncCenter& center);
