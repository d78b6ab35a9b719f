// The box that asks for the account's password when a sync needs it and neither the secret store
// nor this run knows it. It is window-modal but does not block: the answer comes by signal, and
// the typed password goes only to whoever listens, never to a file.
#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;

class SyncPasswordBox : public QDialog {
  Q_OBJECT

 public:
  SyncPasswordBox(QWidget* parent, const QString& user, const QString& server);

  QLineEdit& Password() { return *password_; }
  QLabel& Question() { return *question_; }

 signals:
  // OK with a password; Cancel (or OK with an empty field) answers refused.
  void answered(const QString& password);
  void refused();

 private:
  QLabel* question_;
  QLineEdit* password_;
};
