// Subscribed calendars: published .ics files (holidays, school terms, a team's schedule) read
// only, kept in their own SQLite file beside the tables and never mixed into the schedule. A
// SubscriptionStore keeps each subscription's address, the validators of its last answer
// (ETag, Last-Modified) and its events; a SubscriptionFetcher asks the servers again with
// If-None-Match / If-Modified-Since, so an unchanged feed costs one short answer.
#pragma once

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QObject>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "schedule/calendar_date.h"
#include "schedule/ics_event.h"

struct sqlite3;

inline constexpr const char* kSubscriptionsFileName = "subscriptions.db";
inline constexpr qint64 kMaxFeedBytes = 32ll << 20;
// How often the feeds are asked again while the program runs.
inline constexpr int kSubscriptionRefreshMs = 4 * 60 * 60 * 1000;

// The address a subscription is fetched from: webcal:// becomes https://; https:// is taken;
// plain http:// only to this machine's loopback. Nothing, with why, for any other text.
std::optional<QUrl> SubscriptionAddress(const QString& text, QString& why);

struct Subscription {
  int id = 0;
  std::string url;           // as fetched (https://, or http:// to loopback)
  std::string etag;          // of the last full answer; empty: none given
  std::string lastModified;  // the Last-Modified text of that answer, as the server wrote it
  std::string fetched;       // ISO date and time of the last answer, empty before the first
  std::string result;        // for the user: what the last fetch did
};

struct SubscribedEntry {
  int subscription = 0;
  IcsEvent event;
};

class SubscriptionStore {
 public:
  SubscriptionStore();
  ~SubscriptionStore();
  SubscriptionStore(const SubscriptionStore&) = delete;
  SubscriptionStore& operator=(const SubscriptionStore&) = delete;

  // Opens (and on first use creates) the file; false with why in error.
  bool Open(const std::string& path, std::string& error);

  // The new subscription's id, or nothing when it cannot be stored or the address is already
  // subscribed.
  std::optional<int> Add(const std::string& url);
  // Removes the subscription and all its events.
  bool Remove(int id);
  bool List(std::vector<Subscription>& subscriptions);
  std::optional<Subscription> Find(int id);

  // Replaces the subscription's events and validators in one transaction: a failure leaves the
  // old ones whole.
  bool Replace(int id, const std::string& etag, const std::string& lastModified,
               const std::vector<IcsEvent>& events);
  // Records when and how the last fetch ended, keeping the events.
  bool SetResult(int id, const std::string& fetched, const std::string& result);

  // The subscribed events falling on day (repeats included), by time of day.
  bool EntriesOn(const CalendarDate& day, std::vector<SubscribedEntry>& entries);
  // Every subscribed event, for the month marks and the tests.
  bool Entries(std::vector<SubscribedEntry>& entries);

 private:
  bool Exec(const char* sql);

  struct Closer {
    void operator()(sqlite3* db) const;
  };
  std::unique_ptr<sqlite3, Closer> db_;
};

enum class FeedOutcome {
  kUpdated,      // a new copy was read and stored
  kUnchanged,    // the server answered 304 Not Modified
  kUnreachable,  // no connection, a timeout, or an error status
  kRefused,      // a redirect to plain HTTP off loopback, or an answer too large
  kNotCalendar,  // the answer was no iCalendar file
  kLocalFailed,  // the store could not be written
};

struct FeedResult {
  int subscription = 0;
  FeedOutcome outcome = FeedOutcome::kUpdated;
  int events = 0;   // kUpdated: events stored
  int refused = 0;  // kUpdated: events of the file the schedule cannot show
  QString message;  // for the user
};

class SubscriptionFetcher : public QObject {
  Q_OBJECT

 public:
  // store must be open and outlive the fetcher.
  explicit SubscriptionFetcher(SubscriptionStore& store, QObject* parent = nullptr);

  // Fetches one subscription; answers fetched once. today centres the window of repeats the
  // file's rules are turned into.
  void Fetch(int id, const CalendarDate& today);
  // Fetches every subscription, each answering fetched.
  void FetchAll(const CalendarDate& today);
  int Running() const { return running_; }
  void SetIdleTimeout(int ms) { idleTimeoutMs_ = ms; }

 signals:
  void fetched(const FeedResult& result);

 private:
  void Request(const Subscription& subscription, const CalendarDate& today, const QUrl& url,
               int hops);
  void Answered(QNetworkReply& reply, const Subscription& subscription, const CalendarDate& today,
                const QUrl& url, int hops);
  void Finish(const FeedResult& result, const Subscription& subscription);

  SubscriptionStore& store_;
  QNetworkAccessManager manager_;
  int running_ = 0;
  int idleTimeoutMs_ = 30000;
};
