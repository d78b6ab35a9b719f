// Two-way sync of the folder's schedule and address book with one CalDAV (RFC 4791) and CardDAV
// (RFC 6352) account, and the discovery of its collections (RFC 6764). All network work is
// asynchronous on the caller's event loop: Discover and Sync return at once and the answer
// comes by a signal. The engine changes the tables only through the schedule model and the
// address store it is given, and keeps its own state (hrefs, ETags, sync tokens, the queue of
// local changes, the conflicts) in the tables of SyncStateFileName beside them.
#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

#include <memory>
#include <string>
#include <vector>

class AddressStore;
class ScheduleModel;

inline constexpr const char* kSyncStateFileName = "davsync.db";

struct SyncAccount {
  QUrl server;        // as the user gave it: "https://dav.example.org" or a full address
  QString user;
  QUrl calendar;      // the calendar collection synced with the schedule; empty: none
  QUrl addressbook;   // the address book collection synced with the address book; empty: none
  // The hex SHA-256 fingerprint of a server certificate the user chose to trust although it
  // does not check out; empty: only certificates the system trusts.
  QString trustedCertificate;
  // The user agreed to send the password over plain HTTP to a host other than loopback.
  bool plainHttpConsent = false;
  // How long one request may go without any data before it is given up.
  int idleTimeoutMs = 30000;
};

enum class SyncOutcome {
  kDone,                // everything was synced
  kPartly,              // synced, but some items were refused or are in conflict (see the lists)
  kNoAccount,           // no server, or neither collection chosen
  kAuthFailed,          // the server refused the user name or password
  kUnreachable,         // no connection, a timeout, or a server error answer
  kBadAnswer,           // an answer that is no usable WebDAV (malformed, too large, a DTD)
  kCertificateRefused,  // TLS certificate that does not check out (fingerprint in the result)
  kRedirectRefused,     // a redirect to another host, or to plain HTTP
  kPlainHttpRefused,    // plain HTTP to another host than loopback, without consent
  kLocalFailed,         // the tables (or the sync state) could not be read or written
  kBusy,                // a sync or discovery is already running
};

struct SyncCounts {
  int added = 0;
  int changed = 0;
  int deleted = 0;
  friend bool operator==(const SyncCounts&, const SyncCounts&) = default;
};

// One collection's part of a sync.
struct CollectionSyncResult {
  bool chosen = false;     // the account names the collection
  bool synced = false;     // the collection was synced to the end
  SyncCounts toLocal;      // server changes stored in the tables
  SyncCounts toServer;     // local changes written to the server
  // Items changed on both sides: the server's version is in the tables, the local one is kept
  // (SyncState conflicts). One line each, naming the item.
  std::vector<std::string> conflicts;
  // Server items the tables cannot hold whole (two events in one minute, a text longer than its
  // field, a repeat the schedule cannot express), and local changes not sent because the
  // server's copy holds more than the tables: each kept on the server untouched. A line each.
  std::vector<std::string> refused;
  int queued = 0;  // local changes waiting for the next sync
};

struct SyncResult {
  SyncOutcome outcome = SyncOutcome::kDone;
  QString message;                // for the user: what went wrong, or empty
  QString certificateFingerprint; // kCertificateRefused: the hex SHA-256 of the server's certificate
  CollectionSyncResult calendar;
  CollectionSyncResult addressbook;
  bool Ok() const { return outcome == SyncOutcome::kDone; }
};

enum class CollectionKind { kCalendar, kAddressBook };

struct DiscoveredCollection {
  CollectionKind kind = CollectionKind::kCalendar;
  QUrl url;             // absolute
  QString displayName;  // may be empty
};

struct DiscoveryResult {
  SyncOutcome outcome = SyncOutcome::kDone;
  QString message;
  QString certificateFingerprint;
  QUrl principal;
  std::vector<DiscoveredCollection> collections;
};

// What a sync did, in lines for a terminal or a status box: both directions of each collection,
// the conflicts and the refused items.
std::string SyncReportText(const SyncResult& result);

class SyncRun;

// When a sync asks for the list of the server's changes: where the collection's last-modified
// moved (or an hour has passed), or every time, as a sync the user asked for does.
enum class ServerListing { kWhenMoved, kAlways };

class SyncEngine : public QObject {
  Q_OBJECT

 public:
  // schedule and addresses must be open and outlive the engine. statePath is the sync state's
  // file (kSyncStateFileName in the current folder by default).
  SyncEngine(ScheduleModel& schedule, AddressStore& addresses,
             std::string statePath = kSyncStateFileName, QObject* parent = nullptr);
  ~SyncEngine() override;

  // Finds the principal and the calendars and address books of its home sets; answers
  // discovered. A running discovery or sync answers kBusy at once.
  void Discover(const SyncAccount& account, const QString& password);
  // Syncs the account's collections once; answers finished.
  void Sync(const SyncAccount& account, const QString& password,
            ServerListing listing = ServerListing::kWhenMoved);
  bool Busy() const { return run_ != nullptr; }

 signals:
  void discovered(const DiscoveryResult& result);
  void finished(const SyncResult& result);

 private:
  ScheduleModel& schedule_;
  AddressStore& addresses_;
  std::string statePath_;
  std::unique_ptr<SyncRun> run_;
};
