/*
 * Keeps subscribed calendars and their events in an SQLite file and refreshes them over HTTP. A
 * fetch goes from Fetch to Request to Answered, which follows a redirect by calling Request again
 * or ends in Finish, where the outcome is recorded and signalled. A good answer replaces the
 * subscription's events and its cache headers in one transaction, while the other outcomes leave
 * the stored events as they were. Redirect targets have to pass the same address check that
 * SubscriptionAddress offers for a typed one.
 */
#include "sync/subscriptions.h"

#include <QDateTime>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <sqlite3.h>

#include <algorithm>
#include <sstream>

#include "schedule/ics_import.h"
#include "schedule/repeat_rule.h"
#include "schedule/time_text.h"
#include "sync/dav_connection.h"

namespace {

// One prepared statement, bound in order and finalized with the object. When preparing fails, the
// binds do nothing and Step gives SQLITE_ERROR, so callers need to check just the result of Step
// or Run. The column readers need a current row, that is, a Step that gave SQLITE_ROW.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) {
    if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) stmt_ = nullptr;
  }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  Statement& Bind(const std::string& text) {
    // SQLite numbers parameters from 1, hence the increment first. SQLITE_TRANSIENT makes it copy
    // the text, so a temporary may be bound.
    if (stmt_) sqlite3_bind_text(stmt_, ++bound_, text.data(), int(text.size()), SQLITE_TRANSIENT);
    return *this;
  }
  Statement& Bind(std::int64_t value) {
    if (stmt_) sqlite3_bind_int64(stmt_, ++bound_, value);
    return *this;
  }
  Statement& BindNull() {
    if (stmt_) sqlite3_bind_null(stmt_, ++bound_);
    return *this;
  }
  // SQLITE_ROW, SQLITE_DONE or an error.
  int Step() { return stmt_ ? sqlite3_step(stmt_) : SQLITE_ERROR; }
  // For statements that return no rows: a row counts as failure here.
  bool Run() { return Step() == SQLITE_DONE; }
  std::string Text(int column) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    // The length comes from SQLite, so a zero byte inside the text does not cut it short. NULL
    // reads as an empty text.
    return text ? std::string(text, std::size_t(sqlite3_column_bytes(stmt_, column))) : std::string();
  }
  std::int64_t Int(int column) const { return sqlite3_column_int64(stmt_, column); }
  bool Null(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }

 private:
  sqlite3_stmt* stmt_ = nullptr;
  int bound_ = 0;
};

// Runs at each Open and leaves existing tables alone. startday and minute repeat the date and time
// texts as numbers, so that SQL can compare and sort them; untilday is NULL for a repeat without
// end. No foreign key ties events to their subscription, so Remove has to delete from both tables.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS subscription (id INTEGER PRIMARY KEY, url TEXT NOT NULL UNIQUE,"
    " etag TEXT NOT NULL DEFAULT '', lastmodified TEXT NOT NULL DEFAULT '',"
    " fetched TEXT NOT NULL DEFAULT '', result TEXT NOT NULL DEFAULT '');"
    "CREATE TABLE IF NOT EXISTS subscribedevent (subscription INTEGER NOT NULL, uid TEXT NOT NULL,"
    " date TEXT NOT NULL, time TEXT NOT NULL, title TEXT NOT NULL, note TEXT NOT NULL,"
    " startday INTEGER NOT NULL, minute INTEGER NOT NULL, repeat INTEGER NOT NULL,"
    " untilday INTEGER);"
    "CREATE INDEX IF NOT EXISTS subscribedeventday ON subscribedevent (startday);";

// Minutes after midnight of a stored time, for ordering a day's entries.
int MinuteOfDay(const std::string& storedTime) {
  const auto parts = ReadStoredTime(storedTime);
  // Half past nine gives 9 * 60 + 30 = 570. A time that cannot be read sorts as midnight.
  return parts ? parts->hour * 60 + parts->minute : 0;
}

// EntryOf reads these columns by position, 0 to 8, so a change in the order here needs the same
// change there.
constexpr const char* kEventColumns =
    "SELECT subscription, uid, date, time, title, note, startday, repeat, untilday"
    " FROM subscribedevent ";

SubscribedEntry EntryOf(const Statement& row) {
  SubscribedEntry entry;
  entry.subscription = int(row.Int(0));
  entry.event.uid = row.Text(1);
  entry.event.entry = {.date = row.Text(2), .time = row.Text(3), .title = row.Text(4),
                       .note = row.Text(5)};
  entry.event.rule.kind = RepeatKindOf(std::int32_t(row.Int(7)));
  if (!row.Null(8)) entry.event.rule.until = DateOfDayNumber(row.Int(8));
  return entry;
}

QString NowText() { return QDateTime::currentDateTime().toString(Qt::ISODate); }

}  // namespace

// Gives the address to fetch, or nothing with the reason in why. webcal becomes https, and plain
// http passes for a loopback host alone.
std::optional<QUrl> SubscriptionAddress(const QString& text, QString& why) {
  QUrl url(text.trimmed(), QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  if (!url.isValid() || url.host().isEmpty()) {
    why = QStringLiteral("\"%1\" is no web address.").arg(text.trimmed());
    return std::nullopt;
  }
  // A password in the address would be kept in the subscriptions file and sent on redirects.
  if (!url.userInfo().isEmpty()) {
    why = QStringLiteral("A subscription address carries no user name or password.");
    return std::nullopt;
  }
  if (scheme == QLatin1String("webcal")) {
    url.setScheme(QStringLiteral("https"));
  } else if (scheme == QLatin1String("http")) {
    if (!IsLoopbackHost(url.host())) {
      why = QStringLiteral("Only https:// and webcal:// addresses can be subscribed.");
      return std::nullopt;
    }
  } else if (scheme != QLatin1String("https")) {
    why = QStringLiteral("Only https:// and webcal:// addresses can be subscribed.");
    return std::nullopt;
  }
  url.setScheme(url.scheme().toLower());
  return url;
}

void SubscriptionStore::Closer::operator()(sqlite3* db) const { sqlite3_close(db); }

SubscriptionStore::SubscriptionStore() = default;
SubscriptionStore::~SubscriptionStore() = default;

bool SubscriptionStore::Open(const std::string& path, std::string& error) {
  sqlite3* db = nullptr;
  const int opened = sqlite3_open_v2(path.c_str(), &db,
                                     SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  // SQLite can hand back a handle even when opening fails. Taking it over before the test means it
  // gets closed on that path too.
  db_.reset(db);
  if (opened != SQLITE_OK) {
    // The message belongs to the handle, so it is read before the reset below closes it. The
    // handle is null when SQLite had no memory for it.
    error = "The subscriptions file " + path + " cannot be opened: " +
            (db ? sqlite3_errmsg(db) : "out of memory");
    db_.reset();
    return false;
  }
  // Waits up to 5 seconds for a lock another connection holds, instead of failing at once.
  sqlite3_busy_timeout(db, 5000);
  if (!Exec(kSchema)) {
    error = "The subscriptions file " + path + " cannot be read: " + sqlite3_errmsg(db);
    db_.reset();
    return false;
  }
  return true;
}

bool SubscriptionStore::Exec(const char* sql) {
  return db_ && sqlite3_exec(db_.get(), sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// The url column is unique, so adding an address a second time fails and gives nothing. The row id
// returned is the id column, an INTEGER PRIMARY KEY.
std::optional<int> SubscriptionStore::Add(const std::string& url) {
  if (!db_) return std::nullopt;
  Statement add(db_.get(), "INSERT INTO subscription (url) VALUES (?)");
  if (!add.Bind(url).Run()) return std::nullopt;
  return int(sqlite3_last_insert_rowid(db_.get()));
}

bool SubscriptionStore::Remove(int id) {
  // IMMEDIATE takes the write lock at the start, so waiting for another writer happens here and
  // not halfway through the deletes.
  if (!Exec("BEGIN IMMEDIATE")) return false;
  const bool removed =
      Statement(db_.get(), "DELETE FROM subscribedevent WHERE subscription = ?").Bind(id).Run() &&
      Statement(db_.get(), "DELETE FROM subscription WHERE id = ?").Bind(id).Run();
  if (removed && Exec("COMMIT")) return true;
  // Also reached when COMMIT fails: a transaction left open would make the next BEGIN fail.
  Exec("ROLLBACK");
  return false;
}

bool SubscriptionStore::List(std::vector<Subscription>& subscriptions) {
  subscriptions.clear();
  if (!db_) return false;
  Statement query(db_.get(),
                  "SELECT id, url, etag, lastmodified, fetched, result FROM subscription ORDER BY id");
  int step;
  while ((step = query.Step()) == SQLITE_ROW) {
    subscriptions.push_back({.id = int(query.Int(0)), .url = query.Text(1), .etag = query.Text(2),
                             .lastModified = query.Text(3), .fetched = query.Text(4),
                             .result = query.Text(5)});
  }
  // The loop ends on an error as well as at the last row, so a false result can come with part of
  // the list filled in.
  return step == SQLITE_DONE;
}

// Gives nothing both when the list cannot be read and when no subscription has the id.
std::optional<Subscription> SubscriptionStore::Find(int id) {
  std::vector<Subscription> all;
  if (!List(all)) return std::nullopt;
  const auto found = std::find_if(all.begin(), all.end(), [id](const auto& s) { return s.id == id; });
  if (found == all.end()) return std::nullopt;
  return *found;
}

// Swaps the whole set of events for the new one. The cache headers are saved in the same
// transaction, because a later "not modified" answer is taken to mean that the stored events are
// the ones these headers describe.
bool SubscriptionStore::Replace(int id, const std::string& etag, const std::string& lastModified,
                                const std::vector<IcsEvent>& events) {
  if (!Exec("BEGIN IMMEDIATE")) return false;
  bool ok = Statement(db_.get(), "DELETE FROM subscribedevent WHERE subscription = ?").Bind(id).Run();
  for (std::size_t i = 0; ok && i < events.size(); ++i) {
    const IcsEvent& event = events[i];
    const auto start = ReadDateText(event.entry.date);
    if (!start) continue;  // the reader gives only valid days; a bad one is left out, not stored
    Statement put(db_.get(),
                  "INSERT INTO subscribedevent (subscription, uid, date, time, title, note,"
                  " startday, minute, repeat, untilday) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    // Binding goes by position, so this chain has to follow the column list of the INSERT, with
    // untilday last.
    put.Bind(id).Bind(event.uid).Bind(event.entry.date).Bind(event.entry.time)
        .Bind(event.entry.title).Bind(event.entry.note).Bind(DayNumber(*start))
        .Bind(MinuteOfDay(event.entry.time)).Bind(std::int64_t(event.rule.kind));
    if (event.rule.until) put.Bind(DayNumber(*event.rule.until)); else put.BindNull();
    ok = put.Run();
  }
  // An UPDATE that matches no row still runs without error, so the change count is checked too.
  // When the subscription was removed during the fetch it is 0, and the rollback keeps events
  // without a subscription out of the table.
  ok = ok && Statement(db_.get(), "UPDATE subscription SET etag = ?, lastmodified = ? WHERE id = ?")
                 .Bind(etag).Bind(lastModified).Bind(id).Run() &&
       sqlite3_changes(db_.get()) == 1;
  if (ok && Exec("COMMIT")) return true;
  Exec("ROLLBACK");
  return false;
}

bool SubscriptionStore::SetResult(int id, const std::string& fetched, const std::string& result) {
  if (!db_) return false;
  return Statement(db_.get(), "UPDATE subscription SET fetched = ?, result = ? WHERE id = ?")
      .Bind(fetched).Bind(result).Bind(id).Run();
}

bool SubscriptionStore::EntriesOn(const CalendarDate& day, std::vector<SubscribedEntry>& entries) {
  entries.clear();
  if (!db_) return false;
  const std::int64_t dayNumber = DayNumber(day);
  // SQL only narrows the choice: entries that start on the day, and repeats that began earlier and
  // have not ended. OccursOn then decides. A repeat from day 100 without an end is a candidate for
  // day 105, but is listed only if its rule falls on that day.
  Statement query(db_.get(), (std::string(kEventColumns) +
                              "WHERE startday = ? OR (repeat <> 0 AND startday < ? AND"
                              " (untilday IS NULL OR untilday >= ?)) ORDER BY minute, title")
                                 .c_str());
  query.Bind(dayNumber).Bind(dayNumber).Bind(dayNumber);
  int step;
  while ((step = query.Step()) == SQLITE_ROW) {
    SubscribedEntry entry = EntryOf(query);
    const auto start = ReadDateText(entry.event.entry.date);
    if (start && OccursOn(*start, entry.event.rule, day)) entries.push_back(std::move(entry));
  }
  return step == SQLITE_DONE;
}

// Gives one entry for each stored event; a repeat appears once, at its start, and is not spread
// over its days.
bool SubscriptionStore::Entries(std::vector<SubscribedEntry>& entries) {
  entries.clear();
  if (!db_) return false;
  Statement query(db_.get(), (std::string(kEventColumns) + "ORDER BY startday, minute").c_str());
  int step;
  while ((step = query.Step()) == SQLITE_ROW) entries.push_back(EntryOf(query));
  return step == SQLITE_DONE;
}

SubscriptionFetcher::SubscriptionFetcher(SubscriptionStore& store, QObject* parent)
    : QObject(parent), store_(store) {
  // Redirects are followed by hand so each hop is checked as the first address was.
  manager_.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

void SubscriptionFetcher::FetchAll(const CalendarDate& today) {
  std::vector<Subscription> all;
  store_.List(all);
  // Fetch does not wait for the answer, so the requests run side by side and may finish in another
  // order.
  for (const Subscription& subscription : all) Fetch(subscription.id, today);
}

// The result is stored and running_ lowered before the signal goes out, so a receiver that looks
// at either finds them up to date. Each request chain must end here exactly once, or the count
// goes wrong.
void SubscriptionFetcher::Finish(const FeedResult& result, const Subscription& subscription) {
  store_.SetResult(subscription.id, NowText().toStdString(), result.message.toStdString());
  --running_;
  emit fetched(result);
}

void SubscriptionFetcher::Fetch(int id, const CalendarDate& today) {
  const std::optional<Subscription> found = store_.Find(id);
  ++running_;
  if (!found) {
    // There is no subscription to record a result for, so this path does without Finish and does
    // its own counting. The signal is sent from inside the call here.
    --running_;
    emit fetched({.subscription = id, .outcome = FeedOutcome::kLocalFailed,
                  .message = QStringLiteral("The subscription cannot be read.")});
    return;
  }
  Request(*found, today, QUrl(QString::fromStdString(found->url)), 0);
}

// Sends one request, for the first address or for a redirect target; hops is the number of
// redirects followed so far. The proxy is a setting of the shared manager, so it is chosen anew
// before each request.
void SubscriptionFetcher::Request(const Subscription& subscription, const CalendarDate& today,
                                  const QUrl& url, int hops) {
  // This machine's own servers are asked directly, never through a proxy.
  manager_.setProxy(IsLoopbackHost(url.host()) ? QNetworkProxy(QNetworkProxy::NoProxy)
                                               : QNetworkProxy(QNetworkProxy::DefaultProxy));
  QNetworkRequest request(url);
  request.setTransferTimeout(idleTimeoutMs_);
  request.setRawHeader("Accept", "text/calendar");
  // With the headers of the last stored answer the server can reply 304 and send no body. They are
  // empty until an answer that carried them was stored.
  if (!subscription.etag.empty()) request.setRawHeader("If-None-Match", subscription.etag.c_str());
  if (!subscription.lastModified.empty())
    request.setRawHeader("If-Modified-Since", subscription.lastModified.c_str());
  QNetworkReply* reply = manager_.get(request);
  connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
    // Checked as data arrives, so an oversized answer is cut off early, whether or not the server
    // announced its length.
    if (received > kMaxFeedBytes) {
      // Set before the abort, as aborting makes the reply emit finished, and Answered then looks
      // for this mark.
      reply->setProperty("tooLarge", true);
      reply->abort();
    }
  });
  // The subscription, date and address are captured by value, since the caller's own are gone by
  // the time the reply ends.
  connect(reply, &QNetworkReply::finished, this, [this, reply, subscription, today, url, hops] {
    // The reply is still emitting its signal here, so it must not be deleted directly.
    reply->deleteLater();
    Answered(*reply, subscription, today, url, hops);
  });
}

void SubscriptionFetcher::Answered(QNetworkReply& reply, const Subscription& subscription,
                                   const CalendarDate& today, const QUrl& url, int hops) {
  // The checks depend on their order: an aborted oversized reply can already carry status 200, and
  // a 304 has to be told apart from the redirects in whose range it lies.
  FeedResult result{.subscription = subscription.id};
  // Stays 0 when no HTTP answer came, for example when the connection failed; the message below
  // then uses the network error.
  const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  if (reply.property("tooLarge").toBool()) {
    result.outcome = FeedOutcome::kRefused;
    result.message = QStringLiteral("The calendar at %1 is too large.").arg(url.toString());
    Finish(result, subscription);
    return;
  }
  if (status >= 300 && status < 400 && status != 304) {
    const QByteArray location = reply.rawHeader("Location");
    // A relative Location is resolved against the address of this hop, not the one subscribed. A
    // webcal target is refused although SubscriptionAddress accepts it, because next is requested
    // as it stands and not in the https form that function returns.
    const QUrl next = url.resolved(QUrl::fromEncoded(location.trimmed(), QUrl::StrictMode));
    QString why;
    // A hop may not leave https for plain http off loopback, nor go on for ever.
    if (hops >= kMaxRedirects || location.trimmed().isEmpty() || !next.isValid() || next.scheme() == QLatin1String("webcal") ||
        !SubscriptionAddress(next.toString(), why)) {
      result.outcome = FeedOutcome::kRefused;
      result.message = QStringLiteral("The calendar at %1 sent it to %2, which is not followed.")
                           .arg(url.toString(), next.toString());
      Finish(result, subscription);
      return;
    }
    Request(subscription, today, next, hops + 1);
    return;
  }
  if (status == 304) {
    result.outcome = FeedOutcome::kUnchanged;
    result.message = QStringLiteral("Unchanged.");
    Finish(result, subscription);
    return;
  }
  // A transfer that breaks off can have status 200 and still end in an error, so both are tested
  // before the body is used.
  if (reply.error() != QNetworkReply::NoError || status != 200) {
    result.outcome = FeedOutcome::kUnreachable;
    result.message = status ? QStringLiteral("The server answered %1.").arg(status)
                            : reply.errorString();
    Finish(result, subscription);
    return;
  }
  std::istringstream in(reply.readAll().toStdString());
  std::vector<IcsEvent> events;
  const IcsReadResult read = ReadIcsStream(in, {.today = today}, [&](IcsItem&& item) {
    if (item.refusal) {
      ++result.refused;
    } else {
      // One item can bring several entries, as when a repeat is expanded into single days. The
      // event count in the message therefore counts entries, while the number left out counts
      // items.
      for (IcsEvent& event : item.entries) events.push_back(std::move(event));
    }
    return true;
  });
  // Tested before anything is replaced, so a login or error page sent with status 200 does not
  // wipe the events already stored.
  if (!read.isCalendar) {
    result.outcome = FeedOutcome::kNotCalendar;
    result.message = QStringLiteral("The answer from %1 is no calendar.").arg(url.toString());
    Finish(result, subscription);
    return;
  }
  // A header the server did not send is stored as an empty text, and the next request then goes
  // without that condition.
  const std::string etag = reply.rawHeader("ETag").toStdString();
  const std::string lastModified = reply.rawHeader("Last-Modified").toStdString();
  if (!store_.Replace(subscription.id, etag, lastModified, events)) {
    result.outcome = FeedOutcome::kLocalFailed;
    result.message = QStringLiteral("The subscribed events cannot be stored.");
    Finish(result, subscription);
    return;
  }
  result.events = int(events.size());
  result.message = result.refused
                       ? QStringLiteral("%1 events, %2 left out.").arg(result.events).arg(result.refused)
                       : QStringLiteral("%1 events.").arg(result.events);
  Finish(result, subscription);
}
