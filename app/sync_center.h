// The window's side of sync: the account's two-way sync run in the background with a note for
// the status bar ("Syncing...", then the result), the password from the secret store or typed
// once a run, and the subscribed calendars, fetched at start and every few hours and shown in
// the day's list as read-only lines.
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "addressbook/address_book.h"
#include "app/settings.h"
#include "schedule/calendar_date.h"
#include "sync/password_store.h"
#include "sync/subscriptions.h"
#include "sync/sync_engine.h"

class ScheduleModel;

// The account of the settings as the engine takes it.
SyncAccount SyncAccountOf(const SyncSettings& settings);

inline constexpr const char* kSubscribedReadOnlyMessage =
    "This event belongs to a subscribed calendar: it cannot be changed or deleted here.";

// A subscribed event as the day's list shows it: "07:00PM Chess club (subscribed)".
std::string SubscribedLine(const SubscribedEntry& entry);

class SyncCenter : public QObject {
  Q_OBJECT

 public:
  // schedule and settings are the window's and outlive the center; the files are those of the
  // current folder. useSecretStore false keeps passwords in memory only.
  SyncCenter(ScheduleModel& schedule, SyncSettings& settings, bool useSecretStore = true,
             QObject* parent = nullptr);
  ~SyncCenter() override;

  // Opens the subscriptions and fetches them, and syncs the account when one is set and its
  // password is known; then again every few hours (feeds) and every interval (the account).
  void Start(const CalendarDate& today);

  // Syncs the account now with password (remembered for the run and offered to the secret
  // store), or with the one known when password is empty.
  void SyncNow(const QString& password = {});
  // Finds the collections of account; answers discovered.
  void Discover(const SyncAccount& account, const QString& password);
  bool Busy() const { return engine_ && engine_->Busy(); }
  // The account of the settings, with the consent to plain HTTP given in this run.
  SyncAccount Account() const;
  // The user agreed, for this run only, to send the password to server over plain HTTP.
  void AllowPlainHttp(const QUrl& server);
  bool PlainHttpAllowed(const QUrl& server) const;

  PasswordStore& Passwords() { return passwords_; }
  // Adds and fetches a subscription; false with why for the user.
  bool Subscribe(const QString& address, QString& why);
  bool Unsubscribe(int id);
  // The subscriptions with the result of their last fetch; none before the first subscription.
  std::vector<Subscription> SubscriptionList();

  // The lines of the subscribed events on day, for the day's list.
  std::vector<std::string> SubscribedLinesOn(const CalendarDate& day);
  // The days of the month with subscribed events, for the month calendar's marks.
  std::set<int> SubscribedDaysOf(int year, int month);

  // For the status bar: "Syncing...", the last result, or empty before any sync.
  const std::string& StatusNote() const { return note_; }
  // When and how the last sync ended, for the account dialog; empty before one.
  const QString& LastSync() const { return lastSync_; }

 signals:
  void statusChanged();
  // The schedule or the subscribed events changed: the day's list is listed again.
  void scheduleChanged();
  void discovered(const DiscoveryResult& result);
  // A subscription was added, removed or fetched.
  void subscriptionsChanged();

 private:
  bool EnsureEngine();
  bool OpenSubscriptions();
  void RunSync(const QString& password);
  void Finished(const SyncResult& result);
  void SetNote(std::string note);

  ScheduleModel& schedule_;
  SyncSettings& settings_;
  AddressBook book_;
  std::unique_ptr<SyncEngine> engine_;
  PasswordStore passwords_;
  SubscriptionStore subscriptions_;
  bool subscriptionsOpen_ = false;
  SubscriptionFetcher fetcher_{subscriptions_};
  QTimer feedTimer_;
  QTimer syncTimer_;
  CalendarDate today_;
  std::string note_;
  QString lastSync_;
  QString plainHttpOrigin_;  // the origin the user let have the password unencrypted
};
