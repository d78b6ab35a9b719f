// The window's side of sync: the account's two-way sync run in the background with a note for
// the status bar ("Syncing...", then the result), at start, every interval, a few seconds after
// the last local change and on Sync now; the password from the secret store or typed once a
// run; and the subscribed calendars, fetched at start and every few hours and shown in the
// day's list as read-only lines.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <chrono>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "addressbook/address_book.h"
#include "addressbook/address_changes.h"
#include "app/settings.h"
#include "schedule/calendar_date.h"
#include "sync/password_store.h"
#include "sync/subscriptions.h"
#include "sync/sync_engine.h"

class QWidget;
class ScheduleModel;
class SyncPasswordBox;

// The account of the settings as the engine takes it.
SyncAccount SyncAccountOf(const SyncSettings& settings);

inline constexpr const char* kSubscribedReadOnlyMessage =
    "This event belongs to a subscribed calendar: it cannot be changed or deleted here.";

// A subscribed event as the day's list shows it: "07:00PM Chess club (subscribed)".
std::string SubscribedLine(const SubscribedEntry& entry);

// The question put when a server's certificate was refused: why (naming the server), the
// certificate's SHA-256 fingerprint, and whether to trust that one certificate.
std::string CertificateQuestion(const QString& refusal, const QString& fingerprint);

// How long after the last local change the sync starts: long enough to take a burst of
// changes (an entry and then its alarm, a few deletions in a row) in one sync, short enough
// that the change is on the server before the user reaches for the phone.
inline constexpr std::chrono::milliseconds kChangeSyncDelay{5000};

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

  // The window over which the password box and the certificate question are shown. Without
  // one a sync that lacks its password only says so in the status note.
  void SetPromptParent(QWidget* window) { promptParent_ = window; }
  // For tests: the wait between the last local change and its sync (kChangeSyncDelay).
  void SetChangeDelay(std::chrono::milliseconds delay) { changeTimer_.setInterval(delay); }

  // Syncs the account now, as the user asked, with password (remembered for the run and
  // offered to the secret store), or with the one known when password is empty. A certificate
  // refused on the way is offered for trust, and the sync then runs again.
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
  enum class Trigger { kAutomatic, kUser };

  bool EnsureEngine();
  bool OpenSubscriptions();
  // A server and a collection chosen on it: without one nothing syncs of itself.
  bool HasAccount() const;
  // The interval's timer, when the settings name an interval and it is not running yet.
  void StartInterval();
  // The syncs of start, the interval and local changes; none while sync is off for the run.
  void SyncAutomatically();
  void Sync(Trigger trigger, const QString& password);
  // No password is known: the box asks for it once a run (again when the user syncs).
  void AskPassword(Trigger trigger);
  void RunSync(Trigger trigger, const QString& password);
  void Finished(const SyncResult& result);
  void OfferTrust(const QString& refusal, const QString& fingerprint);
  // What a question of the sync opens over: the dialog on top, else the window.
  QWidget* PromptOwner() const;
  // A change committed to the schedule's tables (schedule true) or the address book's.
  void LocalChanged(bool schedule);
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
  QTimer changeTimer_;  // restarted by each local change
  AddressChangeSubscription addressChanges_;
  // The changes heard while a sync of ours runs, which may be its own writes.
  bool syncing_ = false;
  bool scheduleHeard_ = false;
  bool addressesHeard_ = false;
  bool userStarted_ = false;   // the running sync was asked for by the user
  bool passwordAsked_ = false; // the box asked once this run
  bool syncOff_ = false;       // the box was cancelled: no automatic sync this run
  QPointer<QWidget> promptParent_;
  QPointer<SyncPasswordBox> box_;  // owned by its parent window while it asks
  CalendarDate today_;
  std::string note_;
  QString lastSync_;
  QString plainHttpOrigin_;  // the origin the user let have the password unencrypted
};
