// The sync of one collection with its local side, in steps on the event loop: the local changes
// since the last sync are found by their digests and queued; the server's changes come from
// sync-collection (RFC 6578) where it answers, else from comparing ETags; they are fetched by
// multiget and stored, the server winning a conflict (the local version kept); then the queue
// is sent, new records with If-None-Match: *, changed ones and deletions with If-Match. The
// state is kept after every resource, so a sync cut off anywhere resumes without duplicates.
//
// A sync with nothing to do reads neither side whole: the local records are compared only when
// the tables' stamp moved since the last sync, and the server's list of changes is asked only
// when the collection's last-modified moved (unless an item listed was newer than it: then that
// server's last-modified tells nothing), and at least every kFullCheckAfterSeconds.
#pragma once

#include <QDateTime>
#include <QObject>
#include <QUrl>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "sync/dav_connection.h"
#include "sync/dav_xml.h"
#include "sync/local_collection.h"
#include "sync/sync_engine.h"
#include "sync/sync_state.h"

// The path of href (absolute or relative) as seen from base, percent-encoded in one spelling
// whatever the server escaped.
QString NormalHref(const QUrl& base, const QString& href);

// The outcome of a request that did not answer as hoped, for the user.
struct SyncFailure {
  SyncOutcome outcome = SyncOutcome::kDone;
  QString message;
};
// What an HTTP answer other than the ones expected means: 401 refused credentials, 5xx a
// server failure, anything else a bad answer. A reply without an HTTP answer keeps its failure.
SyncFailure FailureOf(const DavReply& reply, const QString& what);

inline constexpr long long kFullCheckAfterSeconds = 3600;

class CollectionSync {
 public:
  using Done = std::function<void(const SyncFailure&)>;

  CollectionSync(DavConnection& connection, SyncState& state, LocalCollection& local,
                 const QUrl& collection, CollectionSyncResult& result,
                 ServerListing listing = ServerListing::kWhenMoved);

  void Run(Done done);

 private:
  struct LocalChange {
    QueuedKind kind = QueuedKind::kNew;
    std::string href;
    std::string movedTo;  // a change that moved the record to another key: that key
  };

  bool LoadItems();
  // old: the queue as the sync state held it when the run began.
  bool FindLocalChanges(const std::vector<QueuedChange>& old);
  // Takes a record gone from its key and a new one of the same content at another key as the
  // one record moved (a day or time, a name changed), where no other record could be meant:
  // it goes to the server as a change of the same item, not as a deletion and a new item.
  void PairMoves(std::set<std::string>& fresh);
  // The keys of href's records here, a moved one's new key too.
  std::vector<std::string> KeysHere(const std::string& href) const;
  // The record a change of item here goes out as: the first that changed (a day of an event of
  // several days), else the first still here.
  std::string ChangedKeyOf(const SyncedItem& item) const;
  // Asks the collection's last-modified; lists the server's changes only when it moved.
  void AskModified();
  // Notes what an item's last-modified tells of the collection's.
  void NoteItemModified(const DavResponse& response);
  void ListServerChanges();
  // query: by calendar-query or addressbook-query, else (or where that is refused) PROPFIND.
  void ListByEtags(bool query = false);
  void Fetch(std::size_t from);
  // Stores the items of the server's answer in one commit; false when the sync ended.
  bool ApplyBatch(const std::vector<DavResponse>& responses, std::size_t from, std::size_t to);
  void ApplyRemoved();
  void ApplyFetched(const DavResponse& response);
  void SendQueue(std::size_t index);
  void SendNew(const QueuedChange& change, std::function<void()> next);
  void AdoptExisting(const QueuedChange& change, std::function<void()> next);
  void SendChanged(const QueuedChange& change, std::function<void()> next);
  void SendDeleted(const QueuedChange& change, std::function<void()> next);
  // The local version of the item at href, which loses to the server's: its name and text
  // (empty when it was deleted here).
  SyncConflict LosingVersion(const std::string& href, bool deletedHere);
  void KeepConflict(SyncConflict conflict, const std::string& serverName);
  // Whether key belongs to an item other than href's.
  LocalCollection::TakenTest TakenByOthers(const std::string& href) const;
  // Keeps items_ and ownerOf_ in step.
  void KeepItem(const SyncedItem& item);
  void ForgetItem(const std::string& href);
  // Keeps what this sync saw of both sides for the next one.
  void KeepCheck();
  void Finish(const SyncFailure& failure);
  void FailLocal(const std::string& what);

  DavConnection& connection_;
  SyncState& state_;
  LocalCollection& local_;
  QUrl collection_;
  std::string id_;  // the collection in the state: its URL
  CollectionSyncResult& result_;
  ServerListing listing_;
  Done done_;

  std::map<std::string, SyncedItem> items_;      // by href
  std::map<std::string, std::string> ownerOf_;   // the href of each key of items_
  std::map<std::string, LocalRecord> records_;   // by key
  std::map<std::string, LocalChange> changedHere_;  // by href: changed or deleted here
  std::vector<std::string> toFetch_;             // hrefs changed on the server, data to get
  std::vector<DavResponse> listedWithData_;      // changed on the server, data at hand
  std::vector<std::string> removedThere_;        // hrefs gone from the server
  std::vector<QueuedChange> queue_;
  QString newToken_;
  bool finished_ = false;

  SyncCheck check_;         // as the last sync left it
  std::string localStamp_;  // the tables' stamp before they were read
  bool localUnchanged_ = false;
  bool itemsLoaded_ = false;
  QString modified_;             // the collection's last-modified at the start
  QDateTime modifiedAt_;         // the same read as a time; invalid when it cannot be
  bool modifiedSettled_ = false; // the server's clock was well past it: no change can hide in it
  bool serverListed_ = false;
  bool itemModifiedSeen_ = false;
  bool itemNewerThanCollection_ = false;
  bool serverMovedUnseen_ = false;  // a write found the item changed since it was listed
};
