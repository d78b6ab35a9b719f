/*
 * Runs one sync or one discovery at a time for an account and reports how it ended through a
 * signal. The engine checks the account, then builds a run object holding the connection, the sync
 * state and the two local sides; while that pointer is set, further calls are answered as busy. A
 * sync handles the calendar first and the address book after it, while a discovery goes from the
 * principal to its home sets and on to their collections. The steps are chained by callbacks that
 * capture the run's bare pointer, so the run has to stay alive until its done callback, which
 * takes it out of the engine before the signal is emitted.
 */
#include "sync/sync_engine.h"

#include <QTimer>

#include "sync/collection_sync.h"
#include "sync/contact_collection.h"
#include "sync/dav_connection.h"
#include "sync/dav_xml.h"
#include "sync/schedule_collection.h"
#include "sync/sync_state.h"

namespace {

// Appends one collection's section, or nothing if its sync was never started. Counts of 2, 1 and 0
// from the server give the line "from the server: 2 added, 1 changed, 0 deleted". The conflict and
// refusal lines appear even at zero, the waiting line only above zero.
void AppendCollection(std::string& text, const char* title, const CollectionSyncResult& part) {
  if (!part.chosen) return;
  auto counts = [](const SyncCounts& c) {
    return std::to_string(c.added) + " added, " + std::to_string(c.changed) + " changed, " +
           std::to_string(c.deleted) + " deleted";
  };
  text += std::string(title) + (part.synced ? "" : " (not synced to the end)") + ":\n";
  text += "  from the server: " + counts(part.toLocal) + "\n";
  text += "  to the server: " + counts(part.toServer) + "\n";
  text += "  conflicts: " + std::to_string(part.conflicts.size()) + "\n";
  for (const std::string& line : part.conflicts) text += "    " + line + "\n";
  text += "  refused: " + std::to_string(part.refused.size()) + "\n";
  for (const std::string& line : part.refused) text += "    " + line + "\n";
  if (part.queued > 0) text += "  waiting for the next sync: " + std::to_string(part.queued) + "\n";
}

}  // namespace

// Puts the message and fingerprint, where present, ahead of the two sections. With no message, no
// fingerprint and no collection started, the text is empty.
std::string SyncReportText(const SyncResult& result) {
  std::string text;
  if (!result.message.isEmpty()) text += result.message.toStdString() + "\n";
  if (!result.certificateFingerprint.isEmpty()) {
    text += "Certificate SHA-256 fingerprint: " + result.certificateFingerprint.toStdString() + "\n";
  }
  AppendCollection(text, "Calendar", result.calendar);
  AppendCollection(text, "Address book", result.addressbook);
  return text;
}

// One discovery or sync in progress: the connection, the state and the steps.
class SyncRun {
 public:
  SyncRun(ScheduleModel& schedule, AddressStore& addresses,
          const std::string& statePath, const SyncAccount& account, const QString& password)
      : account_(account),
        connection_(account, password),
        scheduleSide_(schedule),
        contactSide_(addresses),
        statePath_(statePath) {}

  // Starts the sync and keeps done for EndSync. If the state file cannot be opened, done is called
  // before this method returns, so the caller must have stored the run already.
  void Sync(ServerListing listing, std::function<void(const SyncResult&)> done) {
    listing_ = listing;
    syncDone_ = std::move(done);
    std::string error;
    if (!state_.Open(statePath_, error)) {
      result_.outcome = SyncOutcome::kLocalFailed;
      result_.message = QString::fromStdString(error);
      syncDone_(result_);
      return;
    }
    SyncCalendar();
  }

  void Discover(std::function<void(const DiscoveryResult&)> done) {
    discoveryDone_ = std::move(done);
    QUrl start = account_.server;
    if (start.path().isEmpty() || start.path() == "/") {
      start.setPath("/.well-known/caldav");
      Propfind(start, PropfindPrincipalBody(), 0, [this](const DavMultistatus& answer) {
        FoundPrincipal(answer);
      }, [this](const SyncFailure&) {
        // No well-known address: the server's own address may answer.
        Propfind(account_.server, PropfindPrincipalBody(), 0,
                 [this](const DavMultistatus& answer) { FoundPrincipal(answer); },
                 [this](const SyncFailure& failure) { EndDiscovery(failure); });
      });
      return;
    }
    Propfind(start, PropfindPrincipalBody(), 0,
             [this](const DavMultistatus& answer) { FoundPrincipal(answer); },
             [this](const SyncFailure& failure) { EndDiscovery(failure); });
  }

 private:
  void SyncCalendar() {
    if (account_.calendar.isEmpty()) {
      SyncAddressBook();
      return;
    }
    // Set just before the work starts. When the calendar fails, the address book is never begun,
    // stays unchosen and gets no section in the report.
    result_.calendar.chosen = true;
    calendar_ = std::make_unique<CollectionSync>(connection_, state_, scheduleSide_,
                                                 account_.calendar, result_.calendar, listing_);
    calendar_->Run([this](const SyncFailure& failure) {
      // Only a complete calendar sync leads on to the address book; any other outcome ends the
      // whole sync with that failure.
      if (failure.outcome != SyncOutcome::kDone) {
        EndSync(failure);
        return;
      }
      SyncAddressBook();
    });
  }

  void SyncAddressBook() {
    if (account_.addressbook.isEmpty()) {
      EndSync({});
      return;
    }
    result_.addressbook.chosen = true;
    // Kept in a member of its own because this can run inside the calendar's callback: reusing
    // calendar_ would destroy that object while it is still executing.
    contacts_ = std::make_unique<CollectionSync>(connection_, state_, contactSide_,
                                                 account_.addressbook, result_.addressbook,
                                                 listing_);
    contacts_->Run([this](const SyncFailure& failure) { EndSync(failure); });
  }

  void EndSync(const SyncFailure& failure) {
    result_.outcome = failure.outcome;
    result_.message = failure.message;
    if (failure.outcome == SyncOutcome::kCertificateRefused)
      result_.certificateFingerprint = connection_.RefusedFingerprint();
    // A run that finished without failure is lowered to kPartly when either collection has
    // conflicts, refusals or queued changes; a single refused item is enough, and Ok() is then
    // false. A real failure keeps its own outcome.
    if (failure.outcome == SyncOutcome::kDone) {
      for (const CollectionSyncResult* part : {&result_.calendar, &result_.addressbook}) {
        if (!part->conflicts.empty() || !part->refused.empty() || part->queued > 0)
          result_.outcome = SyncOutcome::kPartly;
      }
    }
    syncDone_(result_);
  }

  // Sends one PROPFIND and calls exactly one of then and failed once the reply is in. Only status
  // 207 (Multi-Status) with a body that parses counts as success, so a plain 200 goes to failed.
  void Propfind(const QUrl& url, const QByteArray& body, int depth,
                std::function<void(const DavMultistatus&)> then,
                std::function<void(const SyncFailure&)> failed) {
    DavRequest request{.method = "PROPFIND", .url = url, .body = body, .depth = depth};
    connection_.Send(request, [then, failed](const DavReply& reply) {
      if (reply.failure != SyncOutcome::kDone || reply.status != 207) {
        failed(FailureOf(reply, "a question about its collections"));
        return;
      }
      QString error;
      const std::optional<DavMultistatus> answer = ReadMultistatus(reply.body, error);
      if (!answer) {
        failed({SyncOutcome::kBadAnswer,
                QStringLiteral("%1 gave an answer that cannot be read: %2")
                    .arg(reply.url.host(), error)});
        return;
      }
      then(*answer);
    });
  }

  void FoundPrincipal(const DavMultistatus& answer) {
    QString principal;
    // If several responses name a principal, the last one is used.
    for (const DavResponse& response : answer.responses) {
      if (!response.principal.isEmpty()) principal = response.principal;
    }
    if (principal.isEmpty()) {
      EndDiscovery({SyncOutcome::kBadAnswer,
                    QStringLiteral("%1 names no principal for the user.").arg(account_.server.host())});
      return;
    }
    discovery_.principal = account_.server.resolved(QUrl(principal));
    Propfind(discovery_.principal, PropfindHomeSetsBody(), 0,
             [this](const DavMultistatus& homes) { FoundHomes(homes); },
             [this](const SyncFailure& failure) { EndDiscovery(failure); });
  }

  void FoundHomes(const DavMultistatus& answer) {
    for (const DavResponse& response : answer.responses) {
      if (!response.calendarHome.isEmpty())
        homes_.push_back(discovery_.principal.resolved(QUrl(response.calendarHome)));
      if (!response.addressbookHome.isEmpty())
        homes_.push_back(discovery_.principal.resolved(QUrl(response.addressbookHome)));
    }
    // One home may serve both kinds; listing it once saves a request.
    if (homes_.size() == 2 && homes_[0] == homes_[1]) homes_.pop_back();
    ListHome(0);
  }

  // Lists the homes one after another, each answer starting the next index. Running past the end
  // finishes the discovery, which also covers an empty list. A failure stops it, and collections
  // found so far remain in the result.
  void ListHome(std::size_t index) {
    if (index >= homes_.size()) {
      EndDiscovery({});
      return;
    }
    const QUrl home = homes_[index];
    // Depth 1 asks for the home itself and its direct children; entries that are neither calendar
    // nor address book are skipped below.
    Propfind(home, PropfindCollectionsBody(), 1,
             [this, home, index](const DavMultistatus& answer) {
               for (const DavResponse& response : answer.responses) {
                 if (!response.isCalendar && !response.isAddressBook) continue;
                 const QUrl url = home.resolved(QUrl(response.href));
                 // Compared after resolving, so a relative and an absolute href for the same
                 // collection count as one.
                 const bool known = std::any_of(
                     discovery_.collections.begin(), discovery_.collections.end(),
                     [&](const DiscoveredCollection& c) { return c.url == url; });
                 if (known) continue;
                 discovery_.collections.push_back(
                     {response.isCalendar ? CollectionKind::kCalendar : CollectionKind::kAddressBook,
                      url, response.displayName});
               }
               ListHome(index + 1);
             },
             [this](const SyncFailure& failure) { EndDiscovery(failure); });
  }

  void EndDiscovery(const SyncFailure& failure) {
    discovery_.outcome = failure.outcome;
    discovery_.message = failure.message;
    if (failure.outcome == SyncOutcome::kCertificateRefused)
      discovery_.certificateFingerprint = connection_.RefusedFingerprint();
    discoveryDone_(discovery_);
  }

  SyncAccount account_;
  DavConnection connection_;
  SyncState state_;
  ScheduleCollection scheduleSide_;
  ContactCollection contactSide_;
  std::string statePath_;
  ServerListing listing_ = ServerListing::kWhenMoved;
  // Declared after the connection, state and local sides they are built with, so they are
  // destroyed before them.
  std::unique_ptr<CollectionSync> calendar_;
  std::unique_ptr<CollectionSync> contacts_;
  SyncResult result_;
  DiscoveryResult discovery_;
  std::vector<QUrl> homes_;
  std::function<void(const SyncResult&)> syncDone_;
  std::function<void(const DiscoveryResult&)> discoveryDone_;
};

SyncEngine::SyncEngine(ScheduleModel& schedule, AddressStore& addresses, std::string statePath,
                       QObject* parent)
    : QObject(parent), schedule_(schedule), addresses_(addresses), statePath_(std::move(statePath)) {}

// Defined here because the header only forward-declares SyncRun, and unique_ptr needs the complete
// type to delete it.
SyncEngine::~SyncEngine() = default;

void SyncEngine::Discover(const SyncAccount& account, const QString& password) {
  if (run_) {
    emit discovered({.outcome = SyncOutcome::kBusy, .message = "A sync is running already."});
    return;
  }
  if (!account.server.isValid() || account.server.host().isEmpty()) {
    emit discovered({.outcome = SyncOutcome::kNoAccount, .message = "No server is given."});
    return;
  }
  run_ = std::make_unique<SyncRun>(schedule_, addresses_, statePath_, account, password);
  run_->Discover([this](const DiscoveryResult& result) {
    // The result is a reference into the run, so a copy keeps it valid for the slots whatever
    // happens to the run meanwhile.
    const DiscoveryResult copy = result;
    // The run is called from within itself: it ends once its callback has returned.
    std::shared_ptr<SyncRun> ending(std::move(run_));
    QTimer::singleShot(0, this, [ending] {});
    emit discovered(copy);
  });
}

void SyncEngine::Sync(const SyncAccount& account, const QString& password,
                      ServerListing listing) {
  SyncResult refused;
  if (run_) {
    refused.outcome = SyncOutcome::kBusy;
    refused.message = "A sync is running already.";
    emit finished(refused);
    return;
  }
  // One collection is enough for a sync; only when both are empty is it turned down.
  if (!account.server.isValid() || account.server.host().isEmpty() ||
      (account.calendar.isEmpty() && account.addressbook.isEmpty())) {
    refused.outcome = SyncOutcome::kNoAccount;
    refused.message = "No server, calendar or address book is chosen.";
    emit finished(refused);
    return;
  }
  run_ = std::make_unique<SyncRun>(schedule_, addresses_, statePath_, account, password);
  run_->Sync(listing, [this](const SyncResult& result) {
    const SyncResult copy = result;
    // Emptying run_ before the signal makes Busy() false, so a slot may start the next sync
    // directly. The shared pointer keeps the timer's lambda copyable and holds the old run until
    // the event loop comes round.
    std::shared_ptr<SyncRun> ending(std::move(run_));
    QTimer::singleShot(0, this, [ending] {});
    emit finished(copy);
  });
}
