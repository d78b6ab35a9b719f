/*
 * Keeps the sync's memory in one SQLite file and answers its reads and writes. Open makes the
 * connection held in db_ and creates missing tables; before it has succeeded, the other calls
 * answer false, empty or nothing. The table methods build a local Statement, bind values in the
 * order of the question marks, step it and let the destructor finalize it. A write is a commit of
 * its own unless the caller puts it between Begin and Commit. An item's lists are packed into text
 * columns by the Join helpers and unpacked by the Split ones.
 */
#include "sync/sync_state.h"

#include <sqlite3.h>

#include <sstream>

namespace {

// The primary keys carry the replace rule: INSERT OR REPLACE in the Put and Set methods overwrites
// the row with the same key. davconflict has only a running id, so several conflicts of one href
// are all kept.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS davcollection (collection TEXT PRIMARY KEY, token TEXT);"
    "CREATE TABLE IF NOT EXISTS davitem (collection TEXT, href TEXT, etag TEXT, keys TEXT,"
    " digests TEXT, whole INTEGER, body BLOB, PRIMARY KEY (collection, href));"
    "CREATE TABLE IF NOT EXISTS davqueue (collection TEXT, key TEXT, kind INTEGER, href TEXT,"
    " PRIMARY KEY (collection, key));"
    "CREATE TABLE IF NOT EXISTS davconflict (id INTEGER PRIMARY KEY, collection TEXT, href TEXT,"
    " name TEXT, local BLOB);"
    "CREATE TABLE IF NOT EXISTS davcheck (collection TEXT PRIMARY KEY, local BLOB, modified TEXT,"
    " lags INTEGER, checked INTEGER);";

// Lists of keys are kept one a line; keys hold no line break (dates, times and names of the
// tables). A record's digest and content digest (hex) share its line, a space between.
std::string JoinLines(const std::vector<std::string>& parts) {
  // Each part ends with a line break, the last one too, so a list of one empty part differs from
  // an empty list and SplitLines gives back the same parts.
  std::string text;
  for (const std::string& part : parts) text += part + "\n";
  return text;
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> parts;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) parts.push_back(line);
  return parts;
}

std::string JoinDigests(const SyncedItem& item) {
  std::vector<std::string> lines = item.digests;
  // The lists are matched by index and contents may be the shorter one: digests a1, b2 with
  // contents c3 give the lines "a1 c3" and "b2".
  for (std::size_t i = 0; i < lines.size() && i < item.contents.size(); ++i) {
    if (!item.contents[i].empty()) lines[i] += " " + item.contents[i];
  }
  return JoinLines(lines);
}

void SplitDigests(const std::string& text, SyncedItem& item) {
  for (std::string& line : SplitLines(text)) {
    const std::size_t space = line.find(' ');
    // A line without a space gets an empty content, so contents comes back as long as digests. For
    // "b2" find gives npos, and substr(0, npos) below is the whole line.
    item.contents.push_back(space == std::string::npos ? std::string() : line.substr(space + 1));
    item.digests.push_back(line.substr(0, space));
  }
}

// One prepared statement, finalized on every path.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) {
    // On failure stmt_ stays null; Ok and Step test for that.
    if (db) sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr);
  }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  bool Ok() const { return stmt_ != nullptr; }
  Statement& Bind(const std::string& text) {
    // SQLite counts parameters from 1, hence the increment before use. SQLITE_TRANSIENT makes
    // SQLite copy the bytes, so the string may go away before the step.
    sqlite3_bind_text(stmt_, ++bound_, text.data(), int(text.size()), SQLITE_TRANSIENT);
    return *this;
  }
  Statement& Bind(int value) {
    sqlite3_bind_int(stmt_, ++bound_, value);
    return *this;
  }
  Statement& Bind(long long value) {
    sqlite3_bind_int64(stmt_, ++bound_, value);
    return *this;
  }
  // SQLITE_ROW, SQLITE_DONE or a failure.
  int Step() { return stmt_ ? sqlite3_step(stmt_) : SQLITE_MISUSE; }
  bool Run() { return Step() == SQLITE_DONE; }
  std::string Text(int column) const {
    // Read as a blob with its byte count, so a text with zero bytes inside comes back whole. The
    // pointer is null for NULL and for a zero-length value; both become an empty string.
    const auto* text = static_cast<const char*>(sqlite3_column_blob(stmt_, column));
    return text ? std::string(text, std::size_t(sqlite3_column_bytes(stmt_, column))) : std::string();
  }
  int Int(int column) const { return sqlite3_column_int(stmt_, column); }
  long long Int64(int column) const { return sqlite3_column_int64(stmt_, column); }

 private:
  sqlite3_stmt* stmt_ = nullptr;
  int bound_ = 0;
};

}  // namespace

// sqlite3_close refuses while a statement is open; each Statement here is local to a method and so
// is gone by then.
void SyncState::Closer::operator()(sqlite3* db) const { sqlite3_close(db); }

SyncState::SyncState() = default;
SyncState::~SyncState() = default;

bool SyncState::Open(const std::string& path, std::string& error) {
  sqlite3* db = nullptr;
  const int opened = sqlite3_open_v2(path.c_str(), &db,
                                     SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  // SQLite can hand out a handle even when opening fails, and it must be closed too, so db_ owns
  // it before the result is looked at.
  db_.reset(db);
  if (opened != SQLITE_OK) {
    error = "the sync state " + path + " cannot be opened: " + sqlite3_errstr(opened);
    db_.reset();
    return false;
  }
  sqlite3_busy_timeout(db_.get(), 2000);
  // A commit that a crash may undo is redone by the next sync, so it need not reach the disk
  // before the next step: the write-ahead log keeps the file whole either way.
  Exec("PRAGMA journal_mode=WAL");
  Exec("PRAGMA synchronous=NORMAL");
  if (!Exec(kSchema)) {
    error = "the sync state " + path + " cannot be read: " + sqlite3_errmsg(db_.get());
    db_.reset();
    return false;
  }
  return true;
}

bool SyncState::Exec(const char* sql) {
  return db_ && sqlite3_exec(db_.get(), sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool SyncState::Begin() { return Exec("BEGIN"); }

bool SyncState::Commit() {
  if (Exec("COMMIT")) return true;
  // A failed COMMIT, for example on a busy file, can leave the transaction open, and the next
  // BEGIN would then fail.
  Rollback();
  return false;
}

void SyncState::Rollback() { Exec("ROLLBACK"); }

bool SyncState::Items(const std::string& collection, std::map<std::string, SyncedItem>& items) {
  items.clear();
  Statement query(db_.get(),
                  "SELECT href, etag, keys, digests, whole FROM davitem WHERE collection = ?");
  if (!query.Ok()) return false;
  query.Bind(collection);
  int step;
  while ((step = query.Step()) == SQLITE_ROW) {
    SyncedItem item{.href = query.Text(0), .etag = query.Text(1),
                    .keys = SplitLines(query.Text(2)), .whole = query.Int(4) != 0};
    SplitDigests(query.Text(3), item);
    // The pair builds its key first, so href is copied before the item is moved from.
    items.emplace(item.href, std::move(item));
  }
  // After a failure midway the map holds the rows read so far.
  return step == SQLITE_DONE;
}

std::optional<std::string> SyncState::ItemText(const std::string& collection,
                                               const std::string& href) {
  Statement query(db_.get(), "SELECT body FROM davitem WHERE collection = ? AND href = ?");
  query.Bind(collection).Bind(href);
  // A missing row and a failed read give the same answer; a stored empty body gives an empty
  // string instead.
  if (query.Step() != SQLITE_ROW) return std::nullopt;
  return query.Text(0);
}

bool SyncState::PutItem(const std::string& collection, const SyncedItem& item) {
  // The whole row is replaced, body included: an item from Items, whose text is empty, must get
  // its text back (ItemText) before it is put again, or the stored body is lost.
  Statement put(db_.get(),
                "INSERT OR REPLACE INTO davitem (collection, href, etag, keys, digests, whole, body)"
                " VALUES (?, ?, ?, ?, ?, ?, ?)");
  return put.Bind(collection).Bind(item.href).Bind(item.etag).Bind(JoinLines(item.keys))
      .Bind(JoinDigests(item)).Bind(item.whole ? 1 : 0).Bind(item.text).Run();
}

bool SyncState::RemoveItem(const std::string& collection, const std::string& href) {
  Statement remove(db_.get(), "DELETE FROM davitem WHERE collection = ? AND href = ?");
  return remove.Bind(collection).Bind(href).Run();
}

SyncCheck SyncState::Check(const std::string& collection) {
  Statement query(db_.get(),
                  "SELECT local, modified, lags, checked FROM davcheck WHERE collection = ?");
  query.Bind(collection);
  if (query.Step() != SQLITE_ROW) return {};
  return {.localStamp = query.Text(0), .serverModified = query.Text(1),
          .modifiedLagsItems = query.Int(2) != 0, .checkedAt = query.Int64(3)};
}

bool SyncState::SetCheck(const std::string& collection, const SyncCheck& check) {
  Statement put(db_.get(),
                "INSERT OR REPLACE INTO davcheck (collection, local, modified, lags, checked)"
                " VALUES (?, ?, ?, ?, ?)");
  return put.Bind(collection).Bind(check.localStamp).Bind(check.serverModified)
      .Bind(check.modifiedLagsItems ? 1 : 0).Bind(check.checkedAt).Run();
}

std::string SyncState::Token(const std::string& collection) {
  Statement query(db_.get(), "SELECT token FROM davcollection WHERE collection = ?");
  query.Bind(collection);
  // An empty answer stands for no row, an empty stored token or a failed read alike.
  return query.Step() == SQLITE_ROW ? query.Text(0) : std::string();
}

bool SyncState::SetToken(const std::string& collection, const std::string& token) {
  Statement put(db_.get(), "INSERT OR REPLACE INTO davcollection (collection, token) VALUES (?, ?)");
  return put.Bind(collection).Bind(token).Run();
}

bool SyncState::Queue(const std::string& collection, std::vector<QueuedChange>& changes) {
  changes.clear();
  Statement query(db_.get(), "SELECT key, kind, href FROM davqueue WHERE collection = ?");
  if (!query.Ok()) return false;
  query.Bind(collection);
  int step;
  while ((step = query.Step()) == SQLITE_ROW) {
    // The numbers match those of PutQueued: 1 changed, 2 deleted, 0 new; an unknown number reads
    // as new.
    const int kind = query.Int(1);
    changes.push_back({.key = query.Text(0),
                       .kind = kind == 1   ? QueuedKind::kChanged
                               : kind == 2 ? QueuedKind::kDeleted
                                           : QueuedKind::kNew,
                       .href = query.Text(2)});
  }
  return step == SQLITE_DONE;
}

bool SyncState::PutQueued(const std::string& collection, const QueuedChange& change) {
  Statement put(db_.get(),
                "INSERT OR REPLACE INTO davqueue (collection, key, kind, href) VALUES (?, ?, ?, ?)");
  const int kind = change.kind == QueuedKind::kChanged ? 1 : change.kind == QueuedKind::kDeleted ? 2 : 0;
  return put.Bind(collection).Bind(change.key).Bind(kind).Bind(change.href).Run();
}

bool SyncState::RemoveQueued(const std::string& collection, const std::string& key) {
  Statement remove(db_.get(), "DELETE FROM davqueue WHERE collection = ? AND key = ?");
  return remove.Bind(collection).Bind(key).Run();
}

bool SyncState::AddConflict(const SyncConflict& conflict) {
  // The id is left out, so SQLite assigns it; Conflicts sorts by it.
  Statement put(db_.get(),
                "INSERT INTO davconflict (collection, href, name, local) VALUES (?, ?, ?, ?)");
  return put.Bind(conflict.collection).Bind(conflict.href).Bind(conflict.name)
      .Bind(conflict.local).Run();
}

bool SyncState::Conflicts(std::vector<SyncConflict>& conflicts) {
  conflicts.clear();
  Statement query(db_.get(), "SELECT collection, href, name, local FROM davconflict ORDER BY id");
  if (!query.Ok()) return false;
  int step;
  while ((step = query.Step()) == SQLITE_ROW)
    conflicts.push_back({query.Text(0), query.Text(1), query.Text(2), query.Text(3)});
  return step == SQLITE_DONE;
}
