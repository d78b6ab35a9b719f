/*
 * Brings one collection of a WebDAV server and the local records into step, one request at a time,
 * each reply's handler starting the next step. Run finds what differs here since the last sync,
 * AskModified decides whether the server has to be listed, the listings gather fetches and
 * removals, and only once these are applied does SendQueue write the local changes. Server changes
 * come first because they take conflicting entries out of the queue: the server's version wins and
 * the local one is put down as a conflict. Finish ends the run and reports it once.
 */
#include "sync/collection_sync.h"

#include <QDateTime>

#include <algorithm>

#include "platform/system/system_clock.h"

namespace {

// Hrefs asked for in one multiget: 450 changed items go as 0 to 199, 200 to 399 and 400 to 449.
// Items that came with their data are applied in commits of the same size.
constexpr std::size_t kMultigetBatch = 200;

// An HTTP date as WebDAV servers write it ("Fri, 25 Dec 2026 15:00:23 GMT"); invalid if not one.
QDateTime HttpDate(QString text) {
  text = text.trimmed();
  // HTTP names its one zone GMT, which Qt's reading of RFC 2822 dates does not take.
  if (text.endsWith(QLatin1String(" GMT")) || text.endsWith(QLatin1String(" UTC")))
    text = text.chopped(3) + QLatin1String("+0000");
  return QDateTime::fromString(text, Qt::RFC2822Date);
}

long long NowSeconds() {
  const SystemDateTime now = CurrentDateTime();
  return QDateTime(QDate(now.year, now.month, now.day), QTime(now.hour, now.minute, now.second))
      .toSecsSinceEpoch();
}

bool Success(int status) { return status >= 200 && status < 300; }

QString Q(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

QString NormalHref(const QUrl& base, const QString& href) {
  // Servers differ in what they escape ("@" or "%40"): one spelling for every href, each
  // segment decoded and escaped again, so an escaped "/" stays within its segment.
  QStringList segments = base.resolved(QUrl(href)).path(QUrl::FullyEncoded).split('/');
  for (QString& segment : segments) {
    // "a@b" and "a%40b" both become "a%40b", and "x%2Fy" stays "x%2Fy" because the path was split
    // before decoding.
    segment = QString::fromLatin1(QUrl::toPercentEncoding(
        QString::fromUtf8(QByteArray::fromPercentEncoding(segment.toLatin1()))));
  }
  return segments.join('/');
}

// The connection's own failure goes first, as there may be no status to judge then. Whatever is
// left at the end counts as a wrong answer even if it is a success: a 200 where 207 was needed
// gives kBadAnswer.
SyncFailure FailureOf(const DavReply& reply, const QString& what) {
  if (reply.failure != SyncOutcome::kDone) return {reply.failure, reply.error};
  const QString host = reply.url.host();
  if (reply.status == 401 || reply.status == 403) {
    return {SyncOutcome::kAuthFailed,
            QStringLiteral("%1 refused the user name or password (%2).").arg(host).arg(reply.status)};
  }
  if (reply.status >= 500) {
    return {SyncOutcome::kUnreachable,
            QStringLiteral("%1 failed to answer %2 (%3).").arg(host, what).arg(reply.status)};
  }
  return {SyncOutcome::kBadAnswer,
          QStringLiteral("%1 gave no usable answer to %2 (%3).").arg(host, what).arg(reply.status)};
}

// id_, under which the state keeps this collection's entries, is the URL without user name and
// password, taken as it was passed, before the slash is added below.
CollectionSync::CollectionSync(DavConnection& connection, SyncState& state, LocalCollection& local,
                               const QUrl& collection, CollectionSyncResult& result,
                               ServerListing listing)
    : connection_(connection),
      state_(state),
      local_(local),
      collection_(collection),
      id_(collection.toString(QUrl::RemoveUserInfo).toStdString()),
      result_(result),
      listing_(listing) {
  // Without the slash, resolving a name against the collection would replace its last segment:
  // "/cal/home" and "a.ics" would give "/cal/a.ics" instead of "/cal/home/a.ics".
  if (!collection_.path().endsWith('/')) collection_.setPath(collection_.path() + '/');
}

void CollectionSync::Run(Done done) {
  done_ = std::move(done);
  check_ = state_.Check(id_);
  // Taken before the tables are read: a change made while they are read moves it.
  localStamp_ = local_.Stamp();
  std::vector<QueuedChange> waiting;
  if (!state_.Queue(id_, waiting)) {
    FailLocal("the sync state could not be read");
    return;
  }
  // Only an unmoved stamp together with an empty queue lets the comparison of records be skipped.
  // Entries still waiting have to be found again, since queue_ is filled from the differences and
  // not from the stored entries. An empty stamp never counts as unmoved.
  localUnchanged_ = !localStamp_.empty() && localStamp_ == check_.localStamp && waiting.empty();
  if (!localUnchanged_ && !FindLocalChanges(waiting)) return;
  AskModified();
}

// Read once a run, and not at all when neither side changed. Also builds ownerOf_, the way back
// from a record's key to the item holding it.
bool CollectionSync::LoadItems() {
  if (itemsLoaded_) return true;
  // The server's texts are read only for the items that need them (SendChanged).
  if (!state_.Items(id_, items_)) {
    FailLocal("the sync state could not be read");
    return false;
  }
  for (const auto& [href, item] : items_) {
    for (const std::string& key : item.keys) ownerOf_[key] = href;
  }
  itemsLoaded_ = true;
  return true;
}

void CollectionSync::AskModified() {
  DavRequest request{.method = "PROPFIND", .url = collection_, .body = PropfindModifiedBody(),
                     .depth = 0};
  connection_.Send(request, [this](const DavReply& reply) {
    // Only a missing answer or a refused login ends the sync here; with any other status modified_
    // stays empty and the server is listed.
    const bool noAnswer = reply.failure != SyncOutcome::kDone && reply.failure != SyncOutcome::kBadAnswer;
    if (noAnswer || reply.status == 401 || reply.status == 403) {
      Finish(FailureOf(reply, "a question about the collection"));
      return;
    }
    // A server that gives no last-modified (or no answer that can be read) is listed every time.
    QString error;
    const std::optional<DavMultistatus> answer =
        reply.status == 207 ? ReadMultistatus(reply.body, error) : std::nullopt;
    if (answer) {
      const QString self = NormalHref(collection_, {});
      for (const DavResponse& response : answer->responses) {
        if (NormalHref(collection_, response.href) == self) modified_ = response.lastModified;
      }
    }
    modifiedAt_ = HttpDate(modified_);
    // The server's own clock is used, so the two times compare even if this machine's clock is
    // wrong. Changed at 15:00:23 and answered at 15:00:24 is not settled yet; answered at 15:00:25
    // it is.
    const QDateTime serverNow = HttpDate(QString::fromLatin1(reply.date));
    // Last-modified counts whole seconds: a change in the same second as the last one it
    // shows would not move it.
    modifiedSettled_ = modifiedAt_.isValid() && serverNow.isValid() &&
                       modifiedAt_.secsTo(serverNow) >= 2;
    const long long sinceListed = NowSeconds() - check_.checkedAt;
    // The listing is skipped only if the caller allows it, an earlier one was recorded, the
    // last-modified text is the same, that date was found to keep up with the items and the full
    // check is not due. A negative sinceListed means the clock was set back, which leads to a
    // listing too.
    const bool serverUnchanged = listing_ == ServerListing::kWhenMoved && !modified_.isEmpty() &&
                                 check_.checkedAt > 0 &&
                                 modified_.toStdString() == check_.serverModified &&
                                 !check_.modifiedLagsItems && sinceListed >= 0 &&
                                 sinceListed < kFullCheckAfterSeconds;
    if (serverUnchanged) {
      if (localUnchanged_) Finish({});
      else SendQueue(0);
      return;
    }
    if (!LoadItems()) return;
    // Where the last-modified tells when to list, a listing of the ETags costs the server
    // least (it keeps no history of changes for it); elsewhere sync-collection lists only what
    // changed.
    if (!modified_.isEmpty() && !check_.modifiedLagsItems) ListByEtags(true);
    else ListServerChanges();
  });
}

void CollectionSync::NoteItemModified(const DavResponse& response) {
  const QDateTime item = HttpDate(response.lastModified);
  if (!item.isValid()) return;
  itemModifiedSeen_ = true;
  // An item dated after its collection shows that the collection's date does not tell of every
  // change; KeepCheck stores that. A collection without a readable date counts the same.
  if (!modifiedAt_.isValid() || item > modifiedAt_) itemNewerThanCollection_ = true;
}

// Compares the records' digests with those of the last sync and rebuilds the queue. With records a
// and b in an item, both gone is a deletion, b alone gone or different is a change, and a record
// that no item holds is new. False means the sync has already ended.
bool CollectionSync::FindLocalChanges(const std::vector<QueuedChange>& old) {
  if (!LoadItems()) return false;
  if (!local_.List(records_)) {
    FailLocal("the tables could not be read");
    return false;
  }
  std::set<std::string> synced;
  for (const auto& [href, item] : items_) {
    // An item that holds no record here must not look deleted, or this sync would delete it on the
    // server.
    bool allGone = !item.keys.empty();
    bool changed = false;
    for (std::size_t i = 0; i < item.keys.size(); ++i) {
      synced.insert(item.keys[i]);
      const auto record = records_.find(item.keys[i]);
      if (record == records_.end()) {
        changed = true;
        continue;
      }
      allGone = false;
      if (i >= item.digests.size() || record->second.digest != item.digests[i]) changed = true;
    }
    if (allGone) changedHere_[href] = {QueuedKind::kDeleted, href};
    else if (changed) changedHere_[href] = {QueuedKind::kChanged, href};
  }
  // The queue is what differs from the last sync; an entry of an earlier run that no longer
  // differs (its record gone again, or taken by the server) leaves it.
  for (const QueuedChange& change : old) state_.RemoveQueued(id_, change.key);
  queue_.clear();
  std::set<std::string> fresh;
  for (const auto& [key, record] : records_) {
    if (!synced.count(key)) fresh.insert(key);
  }
  PairMoves(fresh);
  for (const std::string& key : fresh) {
    const std::string uid = local_.NewUid(key);
    // Without a UID there is no name to send the record under; it stays unsynced and is met again
    // when the records are next compared.
    if (uid.empty()) continue;
    const QString path = NormalHref(
        collection_, QString::fromLatin1(QUrl::toPercentEncoding(Q(uid) + local_.Extension())));
    queue_.push_back({key, QueuedKind::kNew, path.toStdString()});
  }
  for (const auto& [href, change] : changedHere_) {
    const SyncedItem& item = items_.at(href);
    // A moved record is queued under its new key, from which SendChanged later tells the move.
    queue_.push_back({change.movedTo.empty() ? ChangedKeyOf(item) : change.movedTo, change.kind, href});
  }
  for (const QueuedChange& change : queue_) {
    if (!state_.PutQueued(id_, change)) {
      FailLocal("the sync state could not be written");
      return false;
    }
  }
  result_.queued = int(queue_.size());
  return true;
}

// Asks for the changes since the stored token and sorts them into removals, items whose data came
// along and items still to fetch. An item listed with the ETag already known is passed over, as
// after a write of an earlier sync.
void CollectionSync::ListServerChanges() {
  DavRequest request{.method = "REPORT", .url = collection_,
                     .body = SyncCollectionBody(Q(state_.Token(id_)), local_.IsCalendar()),
                     .depth = 0};
  connection_.Send(request, [this](const DavReply& reply) {
    if (reply.failure == SyncOutcome::kBadAnswer) {
      // Too large to come in one answer with the items' data: list, then fetch in batches.
      ListByEtags();
      return;
    }
    // 403 is not among these: it can also be how a server refuses an outdated token, so it goes on
    // to the ETag listing, where a true refusal shows.
    if (reply.failure != SyncOutcome::kDone || reply.status == 401 || reply.status >= 500) {
      Finish(FailureOf(reply, "the list of changes"));
      return;
    }
    if (reply.status != 207) {
      // No sync-collection here, or a token the server no longer knows: compare ETags.
      ListByEtags();
      return;
    }
    serverListed_ = true;
    QString error;
    const std::optional<DavMultistatus> answer = ReadMultistatus(reply.body, error);
    if (!answer) {
      Finish({SyncOutcome::kBadAnswer,
              QStringLiteral("%1 gave a list of changes that cannot be read: %2")
                  .arg(reply.url.host(), error)});
      return;
    }
    const QString self = NormalHref(collection_, {});
    for (const DavResponse& response : answer->responses) {
      const std::string href = NormalHref(collection_, response.href).toStdString();
      if (Q(href) == self || response.isCollection) continue;
      const auto known = items_.find(href);
      if (response.status == 404) {
        if (known != items_.end()) removedThere_.push_back(href);
        continue;
      }
      NoteItemModified(response);
      // An empty ETag proves nothing, so such an item is taken again each time it is listed.
      if (known != items_.end() && known->second.etag == response.etag.toStdString() &&
          !response.etag.isEmpty())
        continue;
      if (response.data.isEmpty()) toFetch_.push_back(href);
      else listedWithData_.push_back(response);
    }
    // Only kept in memory for now; Fetch stores it after the items and removals are applied. A
    // sync cut off before that asks again from the old token.
    newToken_ = answer->syncToken;
    for (std::size_t from = 0; from < listedWithData_.size(); from += kMultigetBatch) {
      const std::size_t to = std::min(listedWithData_.size(), from + kMultigetBatch);
      if (!ApplyBatch(listedWithData_, from, to)) return;
    }
    listedWithData_.clear();
    Fetch(0);
  });
}

void CollectionSync::ListByEtags(bool query) {
  // A calendar-query (or addressbook-query) for the ETags is far cheaper than a PROPFIND of
  // every member on some servers; a server that does not answer it is asked the PROPFIND.
  DavRequest request{.method = query ? "REPORT" : "PROPFIND", .url = collection_,
                     .body = query ? QueryEtagsBody(local_.IsCalendar()) : PropfindEtagsBody(),
                     .depth = 1};
  connection_.Send(request, [this, query](const DavReply& reply) {
    const bool noAnswer = reply.failure != SyncOutcome::kDone && reply.failure != SyncOutcome::kBadAnswer;
    // A refused login or a lost connection is reported below. Another status than 207 leads to the
    // PROPFIND, and as query is false then, there is no second retry.
    if (query && !noAnswer && reply.status != 401 && reply.status != 403 && reply.status != 207) {
      ListByEtags(false);
      return;
    }
    if (reply.failure != SyncOutcome::kDone || reply.status != 207) {
      Finish(FailureOf(reply, "the list of items"));
      return;
    }
    QString error;
    const std::optional<DavMultistatus> answer = ReadMultistatus(reply.body, error);
    if (!answer) {
      Finish({SyncOutcome::kBadAnswer, QStringLiteral("%1 gave a list of items that cannot be read: %2")
                                           .arg(reply.url.host(), error)});
      return;
    }
    serverListed_ = true;
    const QString self = NormalHref(collection_, {});
    // This listing names what exists, not what went, so removals are worked out below: a known
    // href that is not in present was deleted on the server.
    std::set<std::string> present;
    for (const DavResponse& response : answer->responses) {
      const std::string href = NormalHref(collection_, response.href).toStdString();
      if (Q(href) == self || response.isCollection || response.status == 404) continue;
      // A member listed without its ETag is still there: fetched, never taken for deleted.
      present.insert(href);
      NoteItemModified(response);
      const auto known = items_.find(href);
      if (known == items_.end() || response.etag.isEmpty() ||
          known->second.etag != response.etag.toStdString())
        toFetch_.push_back(href);
    }
    for (const auto& [href, item] : items_) {
      if (!present.count(href)) removedThere_.push_back(href);
    }
    // An ETag listing gives no token. Storing the empty one makes a later sync-collection start
    // from the beginning instead of from a token older than this listing.
    newToken_.clear();
    Fetch(0);
  });
}

// Works through toFetch_ by calling itself from each reply with the end of the batch, then closes
// the server's side in a fixed order: removals, token, queue. The token may only be stored once
// the changes it stands for are applied, since the server will not list them again after it.
void CollectionSync::Fetch(std::size_t from) {
  if (from >= toFetch_.size()) {
    ApplyRemoved();
    if (finished_) return;
    if (!state_.SetToken(id_, newToken_.toStdString())) {
      FailLocal("the sync state could not be written");
      return;
    }
    SendQueue(0);
    return;
  }
  const std::size_t to = std::min(toFetch_.size(), from + kMultigetBatch);
  std::vector<QString> hrefs;
  for (std::size_t i = from; i < to; ++i) hrefs.push_back(Q(toFetch_[i]));
  DavRequest request{.method = "REPORT", .url = collection_,
                     .body = MultigetBody(local_.IsCalendar(), hrefs), .depth = 1};
  connection_.Send(request, [this, to](const DavReply& reply) {
    if (reply.failure != SyncOutcome::kDone || reply.status != 207) {
      Finish(FailureOf(reply, "the changed items"));
      return;
    }
    QString error;
    const std::optional<DavMultistatus> answer = ReadMultistatus(reply.body, error);
    if (!answer) {
      Finish({SyncOutcome::kBadAnswer, QStringLiteral("%1 gave items that cannot be read: %2")
                                           .arg(reply.url.host(), error)});
      return;
    }
    if (ApplyBatch(answer->responses, 0, answer->responses.size())) Fetch(to);
  });
}

bool CollectionSync::ApplyBatch(const std::vector<DavResponse>& responses, std::size_t from,
                                std::size_t to) {
  // One commit a batch, the tables' before the state's: a sync cut off between them finds the
  // records stored and adopts them.
  if (!local_.BeginBatch() || !state_.Begin()) {
    FailLocal("the tables could not begin a change");
    return false;
  }
  for (std::size_t i = from; i < to && !finished_; ++i) {
    // An item that went between the listing and this answer is skipped, not removed; the removals
    // come from the listings alone.
    if (responses[i].status == 404 || responses[i].data.isEmpty()) continue;
    ApplyFetched(responses[i]);
  }
  // The state never keeps what the tables did not: it would take those records for deleted.
  if (!local_.EndBatch(!finished_)) {
    state_.Rollback();
    FailLocal("the tables could not keep the server's items");
    return false;
  }
  if (!state_.Commit()) {
    FailLocal("the sync state could not be written");
    return false;
  }
  return true;
}

// The test handed to Store: true for a key that belongs to another item. The item's own keys and
// those of records not yet synced do not count as taken.
LocalCollection::TakenTest CollectionSync::TakenByOthers(const std::string& href) const {
  return [this, href](const std::string& key) {
    const auto owner = ownerOf_.find(key);
    return owner != ownerOf_.end() && owner->second != href;
  };
}

// The old version is forgotten first, so that keys the item no longer has lose their owner. The
// argument must not be a reference into items_, as the forgetting would destroy it.
void CollectionSync::KeepItem(const SyncedItem& item) {
  ForgetItem(item.href);
  for (const std::string& key : item.keys) ownerOf_[key] = item.href;
  items_[item.href] = item;
}

void CollectionSync::ForgetItem(const std::string& href) {
  const auto item = items_.find(href);
  if (item == items_.end()) return;
  for (const std::string& key : item->second.keys) {
    const auto owner = ownerOf_.find(key);
    if (owner != ownerOf_.end() && owner->second == href) ownerOf_.erase(owner);
  }
  items_.erase(item);
}

// Turns a deletion and a new record with the same content into one change of the item, so that the
// server's item is updated instead of being deleted and made anew. Only items of a single record
// that were taken whole can pair.
void CollectionSync::PairMoves(std::set<std::string>& fresh) {
  std::map<std::string, std::vector<std::string>> goneByContent;  // hrefs
  for (const auto& [href, change] : changedHere_) {
    const SyncedItem& item = items_.at(href);
    if (change.kind != QueuedKind::kDeleted || !item.whole || item.keys.size() != 1 ||
        item.contents.size() != 1 || item.contents[0].empty())
      continue;
    goneByContent[item.contents[0]].push_back(href);
  }
  std::map<std::string, std::vector<std::string>> freshByContent;  // keys
  for (const std::string& key : fresh) {
    const std::string& content = records_.at(key).content;
    if (!content.empty()) freshByContent[content].push_back(key);
  }
  for (const auto& [content, hrefs] : goneByContent) {
    const auto keys = freshByContent.find(content);
    // The content must be unique on both sides. With one record gone and two new ones alike the
    // choice would be open, so they stay a deletion and two new items.
    if (hrefs.size() != 1 || keys == freshByContent.end() || keys->second.size() != 1) continue;
    changedHere_[hrefs[0]] = {QueuedKind::kChanged, hrefs[0], keys->second[0]};
    fresh.erase(keys->second[0]);
  }
}

// The key a change is queued under: the first record that differs, else the first still here, else
// the item's first key, as for a deletion. With a unchanged and b gone it is a. The item must have
// at least one key; FindLocalChanges queues no item without.
std::string CollectionSync::ChangedKeyOf(const SyncedItem& item) const {
  const std::string* present = nullptr;
  for (std::size_t i = 0; i < item.keys.size(); ++i) {
    const auto record = records_.find(item.keys[i]);
    if (record == records_.end()) continue;
    if (i >= item.digests.size() || record->second.digest != item.digests[i]) return item.keys[i];
    if (!present) present = &item.keys[i];
  }
  return present ? *present : item.keys.front();
}

// A moved record is not among the item's stored keys yet, so it is added; without it a change from
// the server would leave the record behind at its new key. The href must be in items_.
std::vector<std::string> CollectionSync::KeysHere(const std::string& href) const {
  std::vector<std::string> keys = items_.at(href).keys;
  const auto here = changedHere_.find(href);
  if (here != changedHere_.end() && !here->second.movedTo.empty())
    keys.push_back(here->second.movedTo);
  return keys;
}

// Has to run before the records are removed and before the entry leaves changedHere_, since it
// reads the text from the tables and the moved key from that entry. For a deletion the local text
// stays empty, which is how KeepConflict tells the two cases apart.
SyncConflict CollectionSync::LosingVersion(const std::string& href, bool deletedHere) {
  SyncConflict conflict{.collection = id_, .href = href};
  for (const std::string& key : KeysHere(href)) {
    const auto record = records_.find(key);
    if (record == records_.end()) continue;
    conflict.name = record->second.name;
    if (!deletedHere) conflict.local = local_.Resource(key, {}, false).value_or(std::string());
    break;
  }
  return conflict;
}

void CollectionSync::KeepConflict(SyncConflict conflict, const std::string& serverName) {
  const bool deletedHere = conflict.local.empty();
  if (conflict.name.empty()) conflict.name = serverName;
  state_.AddConflict(conflict);
  result_.conflicts.push_back(conflict.name + (deletedHere ? ": deleted here, changed on the server"
                                                           : ": changed on both sides") +
                              "; the server's version was kept");
}

// Carries out the server's deletions here. A record changed here is put down as a conflict first
// and then deleted all the same, while one already deleted here is merely forgotten and not
// counted.
void CollectionSync::ApplyRemoved() {
  for (const std::string& href : removedThere_) {
    const auto item = items_.find(href);
    if (item == items_.end()) continue;
    const auto here = changedHere_.find(href);
    if (here != changedHere_.end() && here->second.kind == QueuedKind::kChanged) {
      const SyncConflict conflict = LosingVersion(href, false);
      KeepConflict(conflict, conflict.name);
    }
    const std::vector<std::string> keys = KeysHere(href);
    if (!local_.Remove(keys) || !state_.RemoveItem(id_, href)) {
      FailLocal("the tables could not take a deletion");
      return;
    }
    for (const std::string& key : keys) state_.RemoveQueued(id_, key);
    std::erase_if(queue_, [&](const QueuedChange& change) { return change.href == href; });
    // Read before the erase below, which makes the iterator invalid.
    const bool deletedHere = here != changedHere_.end() && here->second.kind == QueuedKind::kDeleted;
    changedHere_.erase(href);
    if (!deletedHere) ++result_.toLocal.deleted;
    ForgetItem(href);
  }
}

void CollectionSync::ApplyFetched(const DavResponse& response) {
  const std::string href = NormalHref(collection_, response.href).toStdString();
  const auto known = items_.find(href);
  const bool wasKnown = known != items_.end();
  const auto here = changedHere_.find(href);
  std::optional<SyncConflict> conflict;
  if (wasKnown) {
    const std::vector<std::string> keys = KeysHere(href);
    if (here != changedHere_.end()) {
      conflict = LosingVersion(href, here->second.kind == QueuedKind::kDeleted);
      changedHere_.erase(here);
    }
    // Removed rather than overwritten, because an item may come back with another key or with
    // fewer records, and the old ones would stay behind.
    if (!local_.Remove(keys)) {
      FailLocal("the tables could not take a change");
      return;
    }
    for (const std::string& key : keys) state_.RemoveQueued(id_, key);
  }
  const std::string text = response.data.toStdString();
  StoredResource stored = local_.Store(text, TakenByOthers(href));
  if (stored.failed) {
    FailLocal("the tables could not take an item of the server");
    return;
  }
  if (conflict) KeepConflict(*conflict, stored.name);
  const QString shown = stored.name.empty() ? Q(href) : Q(stored.name);
  for (const std::string& why : stored.refused) {
    result_.refused.push_back(shown.toStdString() + ": " + why + " (kept on the server as it is)");
  }
  // The item is recorded even if parts were refused, so that an unchanged ETag spares fetching it
  // again; whole tells SendChanged whether it may overwrite the server's copy.
  SyncedItem item{.href = href, .etag = response.etag.toStdString(), .keys = stored.keys,
                  .digests = stored.digests, .contents = stored.contents,
                  .whole = stored.whole, .text = text};
  if (!state_.PutItem(id_, item)) {
    FailLocal("the sync state could not be written");
    return;
  }
  for (const std::string& key : stored.keys) state_.RemoveQueued(id_, key);
  KeepItem(item);
  ++(wasKnown ? result_.toLocal.changed : result_.toLocal.added);
  // What this item took, or what it replaced, leaves the queue.
  std::erase_if(queue_, [&](const QueuedChange& change) {
    if (change.href == href) return true;
    return std::find(stored.keys.begin(), stored.keys.end(), change.key) != stored.keys.end();
  });
}

// Sends one change per call; the handler calls next once its reply is dealt with. A handler that
// calls Finish does not call next, so a failure stops the sending and the rest stays queued in the
// state.
void CollectionSync::SendQueue(std::size_t index) {
  if (index >= queue_.size()) {
    Finish({});
    return;
  }
  const QueuedChange change = queue_[index];
  auto next = [this, index] { SendQueue(index + 1); };
  switch (change.kind) {
    case QueuedKind::kNew: SendNew(change, next); break;
    case QueuedKind::kChanged: SendChanged(change, next); break;
    case QueuedKind::kDeleted: SendDeleted(change, next); break;
  }
}

void CollectionSync::SendNew(const QueuedChange& change, std::function<void()> next) {
  const std::optional<std::string> text = local_.Resource(change.key, {}, false);
  if (!text) {
    state_.RemoveQueued(id_, change.key);
    next();
    return;
  }
  QUrl url = collection_;
  // The href is stored escaped while setPath takes plain text; left as it is, "%40" would be
  // escaped again to "%2540".
  url.setPath(QUrl::fromPercentEncoding(QByteArray::fromStdString(change.href)));
  // With ifNoneMatch the server may create the item but not replace one, which it reports with
  // 412.
  DavRequest request{.method = "PUT", .url = url, .body = QByteArray::fromStdString(*text),
                     .contentType = local_.ContentType(), .ifNoneMatch = true};
  connection_.Send(request, [this, change, text, next](const DavReply& reply) {
    if (reply.failure == SyncOutcome::kDone && reply.status == 412) {
      AdoptExisting(change, next);  // sent before by a sync that was cut off
      return;
    }
    if (reply.failure != SyncOutcome::kDone || !Success(reply.status)) {
      Finish(FailureOf(reply, "a new item"));
      return;
    }
    const auto record = records_.find(change.key);
    // The digest is the one read at the start of this sync, so a record edited since then differs
    // again next time. If the server returns no ETag it stays empty, and a listing that gives one
    // has the item fetched back.
    SyncedItem item{.href = change.href, .etag = reply.etag.toStdString(), .keys = {change.key},
                    .digests = {record == records_.end() ? std::string() : record->second.digest},
                    .contents = {record == records_.end() ? std::string() : record->second.content},
                    .whole = true, .text = *text};
    if (!state_.PutItem(id_, item) || !state_.RemoveQueued(id_, change.key)) {
      FailLocal("the sync state could not be written");
      return;
    }
    KeepItem(item);
    ++result_.toServer.added;
    next();
  });
}

// The name is taken on the server. Its copy is stored and, if that yields the very record being
// sent, the item counts as sent; otherwise a refusal is reported. The queue entry goes either way.
void CollectionSync::AdoptExisting(const QueuedChange& change, std::function<void()> next) {
  QUrl url = collection_;
  url.setPath(QUrl::fromPercentEncoding(QByteArray::fromStdString(change.href)));
  connection_.Send({.method = "GET", .url = url}, [this, change, next](const DavReply& reply) {
    if (reply.failure != SyncOutcome::kDone || !Success(reply.status)) {
      Finish(FailureOf(reply, "an item already there"));
      return;
    }
    const std::string text = reply.body.toStdString();
    StoredResource stored = local_.Store(text, TakenByOthers(change.href));
    if (stored.failed) {
      FailLocal("the tables could not take an item of the server");
      return;
    }
    const bool adopted =
        std::find(stored.keys.begin(), stored.keys.end(), change.key) != stored.keys.end();
    if (!adopted) {
      result_.refused.push_back(records_[change.key].name +
                                ": the server holds another item of the same name");
    }
    SyncedItem item{.href = change.href, .etag = reply.etag.toStdString(), .keys = stored.keys,
                    .digests = stored.digests, .contents = stored.contents,
                    .whole = stored.whole, .text = text};
    if (!state_.PutItem(id_, item) || !state_.RemoveQueued(id_, change.key)) {
      FailLocal("the sync state could not be written");
      return;
    }
    KeepItem(item);
    if (adopted) ++result_.toServer.added;
    next();
  });
}

void CollectionSync::SendChanged(const QueuedChange& change, std::function<void()> next) {
  const auto known = items_.find(change.href);
  if (known == items_.end()) {
    next();
    return;
  }
  // Sending would cut the server's copy down to what is held here. The queue entry stays, so
  // Finish still counts it and the next sync compares the records again.
  if (!known->second.whole) {
    const auto record = records_.find(change.key);
    result_.refused.push_back(
        (record == records_.end() ? change.href : record->second.name) +
        ": changed here, not sent, as the server's copy holds more than the schedule or the "
        "address book can");
    next();
    return;
  }
  const std::optional<std::string> serverText = state_.ItemText(id_, change.href);
  if (!serverText) {
    FailLocal("the sync state could not be read");
    return;
  }
  // A change sent for a key the item does not have is a record moved there.
  const std::vector<std::string>& keys = known->second.keys;
  const bool moved = std::find(keys.begin(), keys.end(), change.key) == keys.end();
  const std::optional<std::string> text = local_.Resource(change.key, *serverText, moved);
  if (!text) {
    next();
    return;
  }
  QUrl url = collection_;
  url.setPath(QUrl::fromPercentEncoding(QByteArray::fromStdString(change.href)));
  // ifMatch ties the write to the ETag last seen, so a newer version on the server is answered
  // with 412 instead of being overwritten.
  DavRequest request{.method = "PUT", .url = url, .body = QByteArray::fromStdString(*text),
                     .contentType = local_.ContentType(),
                     .ifMatch = QByteArray::fromStdString(known->second.etag)};
  connection_.Send(request, [this, change, text, moved, next](const DavReply& reply) {
    if (reply.failure == SyncOutcome::kDone && reply.status == 412) {
      // Changed on the server since it was listed: the next sync lists it and takes it as a
      // conflict.
      serverMovedUnseen_ = true;
      next();
      return;
    }
    if (reply.failure != SyncOutcome::kDone || !Success(reply.status)) {
      Finish(FailureOf(reply, "a changed item"));
      return;
    }
    SyncedItem item = items_[change.href];
    item.etag = reply.etag.toStdString();
    item.text = *text;
    // A moved record is the item's record at its new key now; the item's records are synced
    // as they are, those gone here left out.
    std::vector<std::string> keys = moved ? std::vector<std::string>{change.key} : item.keys;
    // The three lists are rebuilt together, as digests and contents are looked up by the position
    // of the key. With keys a and b and b deleted here, only a's entries remain.
    item.keys.clear();
    item.digests.clear();
    item.contents.clear();
    for (const std::string& key : keys) {
      const auto record = records_.find(key);
      if (record == records_.end()) continue;
      item.keys.push_back(key);
      item.digests.push_back(record->second.digest);
      item.contents.push_back(record->second.content);
    }
    if (!state_.PutItem(id_, item) || !state_.RemoveQueued(id_, change.key)) {
      FailLocal("the sync state could not be written");
      return;
    }
    KeepItem(item);
    ++result_.toServer.changed;
    next();
  });
}

void CollectionSync::SendDeleted(const QueuedChange& change, std::function<void()> next) {
  const auto known = items_.find(change.href);
  if (known == items_.end()) {
    next();
    return;
  }
  QUrl url = collection_;
  url.setPath(QUrl::fromPercentEncoding(QByteArray::fromStdString(change.href)));
  DavRequest request{.method = "DELETE", .url = url,
                     .ifMatch = QByteArray::fromStdString(known->second.etag)};
  connection_.Send(request, [this, change, next](const DavReply& reply) {
    if (reply.failure == SyncOutcome::kDone && reply.status == 412) {
      // The deletion stays queued, and the flag makes KeepCheck clear the stored last-modified, so
      // the next sync lists the server and finds the newer version.
      serverMovedUnseen_ = true;
      next();
      return;
    }
    // 404 means the item is gone already, which is what was wanted.
    if (reply.failure != SyncOutcome::kDone || (!Success(reply.status) && reply.status != 404)) {
      Finish(FailureOf(reply, "a deletion"));
      return;
    }
    if (!state_.RemoveItem(id_, change.href) || !state_.RemoveQueued(id_, change.key)) {
      FailLocal("the sync state could not be written");
      return;
    }
    ForgetItem(change.href);
    ++result_.toServer.deleted;
    next();
  });
}

void CollectionSync::FailLocal(const std::string& what) {
  Finish({SyncOutcome::kLocalFailed, Q("The sync stopped: " + what + ".")});
}

// Records what lets the next sync skip work, and runs on success only. Anything doubtful is stored
// as an empty text, which counts as no match and so costs a listing or a comparison.
void CollectionSync::KeepCheck() {
  SyncCheck next = check_;
  // What this sync stored itself moves the stamp: the next one compares the records once.
  next.localStamp = !localStamp_.empty() && local_.Stamp() == localStamp_ ? localStamp_ : std::string();
  // What this sync wrote moved the server since its last-modified was asked, and so did a
  // change another client made under one of its writes.
  const bool serverMoved = result_.toServer != SyncCounts{} || serverMovedUnseen_;
  if (serverListed_) {
    // The items listed tell whether the collection's last-modified keeps up with them; without
    // any, what the last listing told holds.
    if (itemModifiedSeen_) next.modifiedLagsItems = itemNewerThanCollection_;
    // Moves only with a real listing, so skipped ones do not put off the full check.
    next.checkedAt = NowSeconds();
    next.serverModified = modifiedSettled_ && !next.modifiedLagsItems && !serverMoved
                              ? modified_.toStdString()
                              : std::string();
  } else if (serverMoved) {
    // The server moved without having been listed, so the old last-modified no longer describes it
    // and the next sync has to list.
    next.serverModified.clear();
  }
  state_.SetCheck(id_, next);
}

void CollectionSync::Finish(const SyncFailure& failure) {
  // The first call decides the outcome and later ones do nothing, so the callback runs once.
  if (finished_) return;
  finished_ = true;
  if (failure.outcome == SyncOutcome::kDone) KeepCheck();
  result_.synced = failure.outcome == SyncOutcome::kDone;
  std::vector<QueuedChange> left;
  // Replaces the count made before sending with what is really left, refused and postponed changes
  // included.
  if (state_.Queue(id_, left)) result_.queued = int(left.size());
  Done done = std::move(done_);
  done(failure);
}
