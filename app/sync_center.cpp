/*
 * Runs the account's two-way sync and the calendar feeds from timers, change notices and user
 * requests. An account sync goes through Sync, which finds a password (given, stored or typed into
 * the box), then RunSync, which hands it to the engine, and ends in Finished, which sets the note
 * and may schedule another run. One engine serves both sync and discovery, so Busy gates the start
 * of a sync. The syncing_ and heard flags tell the sync's own writes from the user's, and syncOff_
 * holds back automatic runs after a refused password.
 */
#include "app/sync_center.h"

#include <QApplication>
#include <QDateTime>
#include <QFileInfo>

#include <algorithm>
#include <chrono>

#include "app/sync_password_box.h"
#include "platform/dialogs/message_box.h"
#include "schedule/repeat_rule.h"
#include "schedule/schedule_model.h"
#include "schedule/time_text.h"

SyncAccount SyncAccountOf(const SyncSettings& settings) {
  return {.server = QUrl(QString::fromStdString(settings.server)),
          .user = QString::fromStdString(settings.user),
          .calendar = QUrl(QString::fromStdString(settings.calendar)),
          .addressbook = QUrl(QString::fromStdString(settings.addressbook)),
          .trustedCertificate = QString::fromStdString(settings.certificate)};
}

namespace {
QString OriginOf(const QUrl& url) {
  return url.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment |
                      QUrl::RemoveUserInfo)
      .toString();
}

// Whether a sync may have written into the collection's tables: then the changes heard while
// it ran are taken as its own.
bool WroteLocally(const CollectionSyncResult& result) {
  return result.toLocal != SyncCounts{} || !result.conflicts.empty() || !result.refused.empty();
}

}  // namespace

std::string CertificateQuestion(const QString& refusal, const QString& fingerprint) {
  return refusal.toStdString() + "\n\nIts SHA-256 fingerprint is " + fingerprint.toStdString() +
         ".\nTrust this certificate for this server?";
}

// The engine's Sync must get this form, as SyncAccountOf alone lacks the consent to plain HTTP.
// Where only server and user matter, for the password key or the box, SyncAccountOf is enough.
SyncAccount SyncCenter::Account() const {
  SyncAccount account = SyncAccountOf(settings_);
  account.plainHttpConsent = PlainHttpAllowed(account.server);
  return account;
}

void SyncCenter::AllowPlainHttp(const QUrl& server) { plainHttpOrigin_ = OriginOf(server); }

bool SyncCenter::PlainHttpAllowed(const QUrl& server) const {
  // The empty check matters because an empty server address has an empty origin too, which would
  // otherwise match a consent that was not given.
  return !plainHttpOrigin_.isEmpty() && OriginOf(server) == plainHttpOrigin_;
}

std::string SubscribedLine(const SubscribedEntry& entry) {
  return ToDisplayTime(entry.event.entry.time) + " " + entry.event.entry.title + " (subscribed)";
}

SyncCenter::SyncCenter(ScheduleModel& schedule, SyncSettings& settings, bool useSecretStore,
                       QObject* parent)
    : QObject(parent), schedule_(schedule), settings_(settings), passwords_(useSecretStore) {
  connect(&fetcher_, &SubscriptionFetcher::fetched, this, [this](const FeedResult& result) {
    // The day's list changes only with new feed content, but the fetch result shown beside a
    // subscription can change on any outcome, so the second signal is sent regardless.
    if (result.outcome == FeedOutcome::kUpdated) emit scheduleChanged();
    emit subscriptionsChanged();
  });
  connect(&feedTimer_, &QTimer::timeout, this, [this] { fetcher_.FetchAll(today_); });
  connect(&syncTimer_, &QTimer::timeout, this, [this] { SyncAutomatically(); });
  changeTimer_.setSingleShot(true);
  changeTimer_.setInterval(kChangeSyncDelay);
  connect(&changeTimer_, &QTimer::timeout, this, [this] {
    // A discovery holds the engine: the change waits for it.
    if (Busy()) {
      changeTimer_.start();
      return;
    }
    SyncAutomatically();
  });
  schedule_.SetChangeHook([this] { LocalChanged(true); });
  addressChanges_ = SubscribeToAddressChanges([this] { LocalChanged(false); });
}

SyncCenter::~SyncCenter() {
  // The model outlives the center and its hook captures this, so a change made later would call
  // into a destroyed object if the hook stayed.
  schedule_.SetChangeHook({});
  // The box is a child of the window it opened over, not of the center, so it would otherwise stay
  // open with nobody to take its answer.
  if (box_) box_->deleteLater();
}

// Outside a sync each notice restarts the single-shot timer: with the default delay, changes at 0,
// 2 and 4 seconds give one sync at 9 seconds. During a sync the notice is only flagged, for
// Finished to judge. A change on a side with no collection chosen is ignored.
void SyncCenter::LocalChanged(bool schedule) {
  const std::string& collection = schedule ? settings_.calendar : settings_.addressbook;
  if (syncOff_ || settings_.server.empty() || collection.empty()) return;
  if (syncing_) {
    (schedule ? scheduleHeard_ : addressesHeard_) = true;
    return;
  }
  changeTimer_.start();
}

void SyncCenter::Start(const CalendarDate& today) {
  today_ = today;
  // A folder that never subscribed gets no file.
  if (QFileInfo::exists(QString::fromLatin1(kSubscriptionsFileName)) && OpenSubscriptions()) {
    fetcher_.FetchAll(today_);
  }
  if (!HasAccount()) return;
  SyncAutomatically();
  StartInterval();
}

// Called by Start and again by each RunSync; the isActive check keeps a run from pushing the next
// tick back. Zero, a negative number or text that ScanDecimal rejects leaves the timer stopped.
// Long intervals are capped at a week: 20000 becomes 10080 minutes, or 604,800,000 ms, which fits
// a 32-bit int.
void SyncCenter::StartInterval() {
  int minutes = 0;
  if (!syncTimer_.isActive() && ScanDecimal(settings_.interval, minutes) && minutes > 0) {
    syncTimer_.start(std::chrono::minutes(std::min(minutes, 7 * 24 * 60)));
  }
}

// Can be called repeatedly: once open it returns at once, and after a failure the flag stays
// false, so the next call tries again. The feed timer starts only with a successful open.
bool SyncCenter::OpenSubscriptions() {
  if (subscriptionsOpen_) return true;
  std::string error;
  subscriptionsOpen_ = subscriptions_.Open(kSubscriptionsFileName, error);
  if (subscriptionsOpen_) feedTimer_.start(kSubscriptionRefreshMs);
  return subscriptionsOpen_;
}

// Builds the engine on first use, because it needs the address book's open store. The signals are
// connected here, once for the engine's life. After a failed open engine_ stays null, so Busy
// stays false and a later call can try again.
bool SyncCenter::EnsureEngine() {
  if (engine_) return true;
  if (!book_.IsOpen() && !book_.Open().Done()) return false;
  engine_ = std::make_unique<SyncEngine>(schedule_, book_.Store());
  connect(engine_.get(), &SyncEngine::finished, this, &SyncCenter::Finished);
  connect(engine_.get(), &SyncEngine::discovered, this, &SyncCenter::discovered);
  return true;
}

void SyncCenter::SetNote(std::string note) {
  note_ = std::move(note);
  emit statusChanged();
}

void SyncCenter::SyncNow(const QString& password) { Sync(Trigger::kUser, password); }

bool SyncCenter::HasAccount() const {
  return !settings_.server.empty() && (!settings_.calendar.empty() || !settings_.addressbook.empty());
}

void SyncCenter::SyncAutomatically() {
  if (syncOff_ || !HasAccount()) return;
  Sync(Trigger::kAutomatic, {});
}

void SyncCenter::Sync(Trigger trigger, const QString& password) {
  if (Busy()) return;
  const SyncAccount account = SyncAccountOf(settings_);
  const QString key = PasswordStore::KeyOf(account.server, account.user);
  if (!password.isEmpty()) {
    // The outcome of the write is ignored, as this run already has the password in hand whether or
    // not it could be stored.
    passwords_.Write(key, password, [](const PasswordAnswer&) {});
    RunSync(trigger, password);
    return;
  }
  passwords_.Read(key, [this, trigger](const PasswordAnswer& answer) {
    if (answer.place == PasswordPlace::kNone) {
      AskPassword(trigger);
      return;
    }
    RunSync(trigger, answer.password);
  });
}

void SyncCenter::AskPassword(Trigger trigger) {
  // box_ is a QPointer and turns null when the box is deleted, even by its parent window, so a
  // lost box does not block later asking.
  if (box_) return;  // asking already
  if (!promptParent_ || (trigger == Trigger::kAutomatic && passwordAsked_)) {
    SetNote("Sync: the password is asked for in Sync, Accounts...");
    return;
  }
  passwordAsked_ = true;
  const SyncAccount account = SyncAccountOf(settings_);
  // Qt's parent-child ownership: the window (or the dialog on top) deletes the box with it;
  // an answered box deletes itself.
  box_ = new SyncPasswordBox(PromptOwner(), account.user, OriginOf(account.server));
  connect(box_, &SyncPasswordBox::answered, this, [this, trigger](const QString& password) {
    box_->deleteLater();
    syncOff_ = false;
    // The box sends answered only with a non-empty password, so this call takes the branch that
    // stores it and runs, and cannot come back here to ask again.
    Sync(trigger, password);
  });
  connect(box_, &SyncPasswordBox::refused, this, [this] {
    box_->deleteLater();
    // The interval timer keeps ticking, but SyncAutomatically drops its ticks while this is set. A
    // user's sync that reaches RunSync clears it.
    syncOff_ = true;
    changeTimer_.stop();
    SetNote("Sync: off for this run, as no password was given.");
  });
  box_->open();
}

void SyncCenter::RunSync(Trigger trigger, const QString& password) {
  // Checked again although Sync did so: the password arrives through a callback, and another sync
  // or a discovery may have taken the engine in between.
  if (Busy()) return;
  if (!EnsureEngine()) {
    SetNote("Sync: the address book cannot be opened.");
    return;
  }
  if (trigger == Trigger::kUser) syncOff_ = false;
  // This sync takes every local change made so far.
  changeTimer_.stop();
  // Must be set, and the heard flags cleared, before the engine starts: its own writes come back
  // through LocalChanged, which would otherwise schedule a needless sync.
  syncing_ = true;
  scheduleHeard_ = addressesHeard_ = false;
  userStarted_ = trigger == Trigger::kUser;
  // An account set up during the run syncs every interval from its first sync on.
  StartInterval();
  // Set before the engine is called, so that a run ending at once leaves its result in the status
  // bar and not this text.
  SetNote("Syncing...");
  // A sync the user asked for lists the server's changes whatever its last-modified says.
  engine_->Sync(Account(), password,
                userStarted_ ? ServerListing::kAlways : ServerListing::kWhenMoved);
}

// A box opened over the main window while a modal dialog is up would be blocked by that dialog, so
// the dialog is preferred as owner.
QWidget* SyncCenter::PromptOwner() const {
  QWidget* modal = QApplication::activeModalWidget();
  return modal ? modal : promptParent_.data();
}

// Waits for the answer. Yes puts the fingerprint into the settings, from which the next sync takes
// its trusted certificate; any other answer changes nothing.
void SyncCenter::OfferTrust(const QString& refusal, const QString& fingerprint) {
  if (MessageBox(PromptOwner(), CertificateQuestion(refusal, fingerprint),
                 "Sync", mb::kYesNo | mb::kIconExclamation) != kIdYes) {
    return;
  }
  settings_.certificate = fingerprint.toStdString();
  SyncNow();
}

// Suppose the user edits an entry during a sync that only uploads: toLocal is zero, so the edit
// counts as heard and another sync follows. Had the sync also written an event to the schedule,
// the notice would be taken as its own.
void SyncCenter::Finished(const SyncResult& result) {
  syncing_ = false;
  // What was heard while the sync ran is its own writing, unless it wrote nothing there; a
  // user's change made meanwhile into a collection the sync also wrote is found by the next
  // sync all the same, as the engine compares every record with what it last synced.
  const bool heard = (scheduleHeard_ && !WroteLocally(result.calendar)) ||
                     (addressesHeard_ && !WroteLocally(result.addressbook));
  scheduleHeard_ = addressesHeard_ = false;
  // After a failed run no follow-up is scheduled here; the change waits for the next interval,
  // edit or user's sync.
  if (heard && (result.Ok() || result.outcome == SyncOutcome::kPartly)) changeTimer_.start();
  // Must run before userStarted_ is cleared below: an automatic sync reports the refusal without
  // asking. The lambda copies message and fingerprint, as result is only a reference and may be
  // gone by then.
  if (result.outcome == SyncOutcome::kCertificateRefused && userStarted_ &&
      !result.certificateFingerprint.isEmpty()) {
    // Asked once the engine has let go of the run, so that the sync can start again.
    QTimer::singleShot(0, this, [this, refusal = result.message,
                                 fingerprint = result.certificateFingerprint] {
      OfferTrust(refusal, fingerprint);
    });
  }
  userStarted_ = false;
  if (result.outcome == SyncOutcome::kAuthFailed) {
    // Drops the password the server rejected, so that the next sync does not simply send it again.
    passwords_.Forget(PasswordStore::KeyOf(SyncAccountOf(settings_).server,
                                           QString::fromStdString(settings_.user)));
  }
  const QString when = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm"));
  QString what;
  if (result.Ok()) {
    what = QStringLiteral("Synced.");
  } else if (result.outcome == SyncOutcome::kPartly) {
    what = QStringLiteral("Synced, with items to look at.");
  } else {
    what = result.message.isEmpty() ? QStringLiteral("Sync failed.") : result.message;
  }
  // Stored before SetNote emits statusChanged, so that a listener reading LastSync sees this
  // result.
  lastSync_ = when + QLatin1Char(' ') + what + QLatin1Char('\n') +
              QString::fromStdString(SyncReportText(result));
  SetNote(("Sync: " + what).toStdString());
  emit scheduleChanged();
}

// Uses the account passed in, not the one in the settings. If the address book cannot be opened,
// discovered is emitted before this returns, so the caller must be connected beforehand.
void SyncCenter::Discover(const SyncAccount& account, const QString& password) {
  if (!EnsureEngine()) {
    emit discovered({.outcome = SyncOutcome::kLocalFailed,
                     .message = QStringLiteral("The address book cannot be opened.")});
    return;
  }
  engine_->Discover(account, password);
}

bool SyncCenter::Subscribe(const QString& address, QString& why) {
  const std::optional<QUrl> url = SubscriptionAddress(address, why);
  if (!url) return false;
  if (!OpenSubscriptions()) {
    why = QStringLiteral("The subscriptions file cannot be opened.");
    return false;
  }
  const std::optional<int> id = subscriptions_.Add(url->toString().toStdString());
  if (!id) {
    why = QStringLiteral("%1 is subscribed already.").arg(url->toString());
    return false;
  }
  // True tells the caller that the address is stored, not that the calendar could be read; that
  // result comes through the fetcher's signal.
  fetcher_.Fetch(*id, today_);
  return true;
}

bool SyncCenter::Unsubscribe(int id) {
  if (!subscriptions_.Remove(id)) return false;
  emit scheduleChanged();
  emit subscriptionsChanged();
  return true;
}

std::vector<Subscription> SyncCenter::SubscriptionList() {
  std::vector<Subscription> all;
  // The store is not opened here, so that merely looking at the list creates no file.
  if (subscriptionsOpen_) subscriptions_.List(all);
  return all;
}

// Queries the store once for each day, 28 to 31 times a call. A day whose query fails is left out
// just like an empty one.
std::set<int> SyncCenter::SubscribedDaysOf(int year, int month) {
  std::set<int> days;
  if (!subscriptionsOpen_) return days;
  std::vector<SubscribedEntry> entries;
  for (int day = 1; day <= DaysInMonth(year, month); ++day) {
    const CalendarDate date{.year = std::int16_t(year), .day = std::uint8_t(day),
                            .month = std::uint8_t(month)};
    if (subscriptions_.EntriesOn(date, entries) && !entries.empty()) days.insert(day);
  }
  return days;
}

std::vector<std::string> SyncCenter::SubscribedLinesOn(const CalendarDate& day) {
  std::vector<std::string> lines;
  std::vector<SubscribedEntry> entries;
  if (!subscriptionsOpen_ || !subscriptions_.EntriesOn(day, entries)) return lines;
  for (const SubscribedEntry& entry : entries) lines.push_back(SubscribedLine(entry));
  return lines;
}
