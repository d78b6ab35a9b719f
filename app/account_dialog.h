// Sync, Accounts...: the server address, user name and password of the folder's account; Find
// discovers its calendars and address books and offers one of each to choose; Sync now syncs at
// once; the time and result of the last sync are shown. The password goes to the secret store
// (or memory for the run), never to the settings.
#pragma once

#include <QDialog>

class QComboBox;
class QUrl;
class QLabel;
class QLineEdit;
class QPushButton;
class SyncCenter;
struct DiscoveryResult;
struct SyncSettings;

class AccountDialog : public QDialog {
  Q_OBJECT

 public:
  AccountDialog(QWidget* parent, SyncCenter& center, SyncSettings& settings);

  QLineEdit& Server() { return *server_; }
  QLineEdit& User() { return *user_; }
  QLineEdit& Password() { return *password_; }
  QComboBox& Calendars() { return *calendars_; }
  QComboBox& AddressBooks() { return *addressbooks_; }
  QPushButton& FindButton() { return *find_; }
  QPushButton& SyncButton() { return *sync_; }
  QLabel& Status() { return *status_; }
  QLabel& LastSync() { return *lastSync_; }

  void accept() override;

 private:
  void Find();
  bool AllowedOverPlainHttp(const QUrl& server);
  bool TrustRefused(const QString& message, const QString& fingerprint);
  void Found(const DiscoveryResult& result);
  void SyncNow();
  // Takes the fields into the settings; the password is kept apart.
  void Store();
  void ShowLastSync();

  SyncCenter& center_;
  SyncSettings& settings_;
  QLineEdit* server_;
  QLineEdit* user_;
  QLineEdit* password_;
  QPushButton* find_;
  QComboBox* calendars_;
  QComboBox* addressbooks_;
  QPushButton* sync_;
  QLabel* status_;
  QLabel* lastSync_;
};

// Runs the dialog for the window.
void RunAccountDialog(QWidget* parent, SyncCenter& center, SyncSettings& settings);
