#include "app/sync_center.h"

#include <QDateTime>
#include <QFileInfo>

#include <algorithm>
#include <chrono>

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
}  // namespace

SyncAccount SyncCenter::Account() const {
  SyncAccount account = SyncAccountOf(settings_);
  account.plainHttpConsent = PlainHttpAllowed(account.server);
  return account;
}

void SyncCenter::AllowPlainHttp(const QUrl& server) { plainHttpOrigin_ = OriginOf(server); }

bool SyncCenter::PlainHttpAllowed(const QUrl& server) const {
  return !plainHttpOrigin_.isEmpty() && OriginOf(server) == plainHttpOrigin_;
}

std::string SubscribedLine(const SubscribedEntry& entry) {
  return ToDisplayTime(entry.event.entry.time) + " " + entry.event.entry.title + " (subscribed)";
}

SyncCenter::SyncCenter(ScheduleModel& schedule, SyncSettings& settings, bool useSecretStore,
                       QObject* parent)
    : QObject(parent), schedule_(schedule), settings_(settings), passwords_(useSecretStore) {
  connect(&fetcher_, &SubscriptionFetcher::fetched, this, [this](const FeedResult& result) {
    if (result.outcome == FeedOutcome::kUpdated) emit scheduleChanged();
    emit subscriptionsChanged();
  });
  connect(&feedTimer_, &QTimer::timeout, this, [this] { fetcher_.FetchAll(today_); });
  connect(&syncTimer_, &QTimer::timeout, this, [this] { SyncNow(); });
}

SyncCenter::~SyncCenter() = default;

void SyncCenter::Start(const CalendarDate& today) {
  today_ = today;
  // A folder that never subscribed gets no file.
  if (QFileInfo::exists(QString::fromLatin1(kSubscriptionsFileName)) && OpenSubscriptions()) {
    fetcher_.FetchAll(today_);
  }
  if (settings_.server.empty()) return;
  SyncNow();
  int minutes = 0;
  if (ScanDecimal(settings_.interval, minutes) && minutes > 0) {
    syncTimer_.start(std::chrono::minutes(std::min(minutes, 7 * 24 * 60)));
  }
}

bool SyncCenter::OpenSubscriptions() {
  if (subscriptionsOpen_) return true;
  std::string error;
  subscriptionsOpen_ = subscriptions_.Open(kSubscriptionsFileName, error);
  if (subscriptionsOpen_) feedTimer_.start(kSubscriptionRefreshMs);
  return subscriptionsOpen_;
}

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

void SyncCenter::SyncNow(const QString& password) {
  if (Busy()) return;
  const SyncAccount account = SyncAccountOf(settings_);
  const QString key = PasswordStore::KeyOf(account.server, account.user);
  if (!password.isEmpty()) {
    passwords_.Write(key, password, [](const PasswordAnswer&) {});
    RunSync(password);
    return;
  }
  passwords_.Read(key, [this](const PasswordAnswer& answer) {
    if (answer.place == PasswordPlace::kNone) {
      SetNote("Sync: the password is asked for in Sync, Accounts...");
      return;
    }
    RunSync(answer.password);
  });
}

void SyncCenter::RunSync(const QString& password) {
  if (Busy()) return;
  if (!EnsureEngine()) {
    SetNote("Sync: the address book cannot be opened.");
    return;
  }
  SetNote("Syncing...");
  engine_->Sync(Account(), password);
}

void SyncCenter::Finished(const SyncResult& result) {
  if (result.outcome == SyncOutcome::kAuthFailed) {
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
  lastSync_ = when + QLatin1Char(' ') + what + QLatin1Char('\n') +
              QString::fromStdString(SyncReportText(result));
  SetNote(("Sync: " + what).toStdString());
  emit scheduleChanged();
}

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
  if (subscriptionsOpen_) subscriptions_.List(all);
  return all;
}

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
