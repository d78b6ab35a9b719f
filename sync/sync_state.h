// What sync remembers between runs, in its own SQLite file beside the tables: per collection its
// sync token, and per server resource its href, ETag, the local records it became (their keys and
// digests) and the text the server last gave; the queue of local changes not yet sent; and the
// local versions that lost a conflict. Every change is committed at once, so a sync cut off at
// any point leaves the state of the last resource it finished.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

struct SyncedItem {
  std::string href;  // path on the server, as the server names it
  std::string etag;
  std::vector<std::string> keys;     // the local records it became
  std::vector<std::string> digests;  // of those records as they were stored, in key order
  std::vector<std::string> contents; // their LocalRecord::content; may be fewer than keys
  bool whole = true;  // the tables hold all of it: local changes may be written back
  std::string text;   // the resource as the server last gave it
};

enum class QueuedKind { kNew, kChanged, kDeleted };

struct QueuedChange {
  std::string key;   // the local record (for a deletion: the first key of the resource)
  QueuedKind kind = QueuedKind::kNew;
  std::string href;  // where it goes on the server
};

// What the last sync of a collection saw of both sides, so that the next one can tell without
// reading them whether anything changed.
struct SyncCheck {
  std::string localStamp;      // the tables' stamp the state agrees with; empty: unknown
  std::string serverModified;  // the collection's last-modified that the token agrees with
  // An item was seen changed later than the collection's last-modified says: it cannot tell.
  bool modifiedLagsItems = false;
  long long checkedAt = 0;     // when the server's list of changes was last asked (seconds)
};

struct SyncConflict {
  std::string collection;
  std::string href;
  std::string name;   // for the user: the title or the name
  std::string local;  // the local version that lost, as a resource text; empty: deleted here
};

class SyncState {
 public:
  SyncState();
  ~SyncState();
  SyncState(const SyncState&) = delete;
  SyncState& operator=(const SyncState&) = delete;

  // Opens (and on first use creates) the state file; false with why in error.
  bool Open(const std::string& path, std::string& error);

  // The items of a collection by href, their texts left empty (ItemText reads one); false when
  // they cannot be read.
  bool Items(const std::string& collection, std::map<std::string, SyncedItem>& items);
  std::optional<std::string> ItemText(const std::string& collection, const std::string& href);
  bool PutItem(const std::string& collection, const SyncedItem& item);
  bool RemoveItem(const std::string& collection, const std::string& href);

  // Nothing stored gives an empty check.
  SyncCheck Check(const std::string& collection);
  bool SetCheck(const std::string& collection, const SyncCheck& check);

  std::string Token(const std::string& collection);
  bool SetToken(const std::string& collection, const std::string& token);

  bool Queue(const std::string& collection, std::vector<QueuedChange>& changes);
  bool PutQueued(const std::string& collection, const QueuedChange& change);
  bool RemoveQueued(const std::string& collection, const std::string& key);

  // Changes from Begin to Commit are kept in one commit (Commit false: they were not);
  // Rollback drops them.
  bool Begin();
  bool Commit();
  void Rollback();

  bool AddConflict(const SyncConflict& conflict);
  bool Conflicts(std::vector<SyncConflict>& conflicts);

 private:
  bool Exec(const char* sql);

  struct Closer {
    void operator()(sqlite3* db) const;
  };
  std::unique_ptr<sqlite3, Closer> db_;
};
