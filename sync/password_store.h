// The account's password: kept in the desktop's secret store (Secret Service, through
// QtKeychain) and, once known, in memory for the rest of the run. Where no secret store answers,
// a password the user typed stays in memory only, so it is asked once a run. It is never written
// to a settings file, a log or any other file.
#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <map>

namespace QKeychain {
class Job;
}

enum class PasswordPlace {
  kNone,         // not known: ask the user
  kSecretStore,  // read from, or written to, the secret store
  kMemory,       // known for this run only (no secret store answered)
};

struct PasswordAnswer {
  PasswordPlace place = PasswordPlace::kNone;
  QString password;
  QString message;  // why the secret store could not be used; empty when it could
};

class PasswordStore : public QObject {
  Q_OBJECT

 public:
  // useSecretStore false keeps passwords in memory only (for a machine without a desktop).
  explicit PasswordStore(bool useSecretStore = true, QObject* parent = nullptr);
  ~PasswordStore() override;

  // The name a password is kept under: the user at the server's origin.
  static QString KeyOf(const QUrl& server, const QString& user);

  // Answers done once, on the event loop (never from inside the call), unless the store is
  // destroyed first.
  void Read(const QString& key, std::function<void(const PasswordAnswer&)> done);
  // Keeps password in memory and tries the secret store; done says where it went.
  void Write(const QString& key, const QString& password,
             std::function<void(const PasswordAnswer&)> done);
  // Forgets the password in memory and in the secret store (after a refused sign-in).
  void Forget(const QString& key);
  // Whether the secret store has failed to answer in this run.
  bool SecretStoreMissing() const { return missing_; }

 private:
  void Answer(std::function<void(const PasswordAnswer&)> done, PasswordAnswer answer);
  void Start(QKeychain::Job& job, std::function<void(QKeychain::Job&)> finished);

  bool useSecretStore_;
  bool missing_ = false;
  struct Known {
    QString password;
    PasswordPlace place = PasswordPlace::kMemory;
  };
  std::map<QString, Known> memory_;
};
