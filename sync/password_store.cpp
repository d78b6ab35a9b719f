/*
 * Looks up, saves and removes passwords through a map held for the run, with asynchronous keychain
 * jobs behind it. A read tries the map first and then the secret store, and a password found there
 * is copied into the map. A read or write job that fails sets missing_, except where the entry was
 * just not found, and from then on no new job is started.
 */
#include "sync/password_store.h"

#include <QTimer>

#include <qt6keychain/keychain.h>

namespace {

constexpr const char* kService = "Solvenna";

QString NoStoreMessage(const QString& why) {
  return QStringLiteral("No secret store answered (%1): the password is kept for this run only.")
      .arg(why);
}

}  // namespace

PasswordStore::PasswordStore(bool useSecretStore, QObject* parent)
    : QObject(parent), useSecretStore_(useSecretStore), missing_(!useSecretStore) {}

PasswordStore::~PasswordStore() = default;

// The scheme, host and port stay while the path, query, fragment and user info go, so two
// addresses on one server share a password for the same user, and another port gets its own.
QString PasswordStore::KeyOf(const QUrl& server, const QString& user) {
  const QUrl origin = server.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment |
                                      QUrl::RemoveUserInfo | QUrl::StripTrailingSlash);
  return user + QLatin1Char('@') + origin.toString();
}

// The zero timer has this store as its context, so Qt drops the call when the store is destroyed
// before the event loop gets to it.
void PasswordStore::Answer(std::function<void(const PasswordAnswer&)> done, PasswordAnswer answer) {
  QTimer::singleShot(0, this, [done = std::move(done), answer = std::move(answer)] { done(answer); });
}

void PasswordStore::Start(QKeychain::Job& job, std::function<void(QKeychain::Job&)> finished) {
  // The job is a child of this store and deletes itself once it has answered; with the store
  // gone first, it goes with it and answers no one.
  job.setInsecureFallback(false);
  connect(&job, &QKeychain::Job::finished, this,
          [finished = std::move(finished)](QKeychain::Job* ended) { finished(*ended); });
  job.start();
}

void PasswordStore::Read(const QString& key, std::function<void(const PasswordAnswer&)> done) {
  if (const auto known = memory_.find(key); known != memory_.end()) {
    Answer(std::move(done), {.place = known->second.place, .password = known->second.password});
    return;
  }
  if (missing_) {
    Answer(std::move(done), {.message = NoStoreMessage(QStringLiteral("not used"))});
    return;
  }
  auto* job = new QKeychain::ReadPasswordJob(QString::fromLatin1(kService), this);
  job->setKey(key);
  Start(*job, [this, key, done = std::move(done)](QKeychain::Job& ended) {
    PasswordAnswer answer;
    if (ended.error() == QKeychain::NoError) {
      answer = {.place = PasswordPlace::kSecretStore,
                .password = static_cast<QKeychain::ReadPasswordJob&>(ended).textData()};
      memory_[key] = {answer.password, answer.place};
    } else if (ended.error() != QKeychain::EntryNotFound) {
      // A missing entry does not come here: it leaves place at kNone with no message, and later
      // calls still try the store.
      missing_ = true;
      answer.message = NoStoreMessage(ended.errorString());
    }
    done(answer);
  });
}

void PasswordStore::Write(const QString& key, const QString& password,
                          std::function<void(const PasswordAnswer&)> done) {
  // Set before the job starts, so a Read made while the write is pending already finds the
  // password, marked kMemory until the job succeeds.
  memory_[key] = {password, PasswordPlace::kMemory};
  if (missing_) {
    Answer(std::move(done), {.place = PasswordPlace::kMemory, .password = password,
                             .message = NoStoreMessage(QStringLiteral("not used"))});
    return;
  }
  auto* job = new QKeychain::WritePasswordJob(QString::fromLatin1(kService), this);
  job->setKey(key);
  job->setTextData(password);
  Start(*job, [this, key, password, done = std::move(done)](QKeychain::Job& ended) {
    PasswordAnswer answer{.place = PasswordPlace::kMemory, .password = password};
    if (ended.error() == QKeychain::NoError) {
      answer.place = PasswordPlace::kSecretStore;
      memory_[key].place = answer.place;
    } else {
      missing_ = true;
      answer.message = NoStoreMessage(ended.errorString());
    }
    done(answer);
  });
}

void PasswordStore::Forget(const QString& key) {
  memory_.erase(key);
  if (missing_) return;
  auto* job = new QKeychain::DeletePasswordJob(QString::fromLatin1(kService), this);
  job->setKey(key);
  Start(*job, [](QKeychain::Job&) {});
}
