// The local side of one synced collection, as the sync of a collection needs it: the records of
// the tables by key with a digest of their content, and storing, removing and writing out the
// server's resources. The schedule and the address book each have one.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

struct LocalRecord {
  std::string digest;  // changes whenever anything the record holds changes
  std::string name;    // for the user: a title or a name
  // A digest of what the record holds apart from its key: the same after it moved to another
  // key (an entry to another day or time, a contact renamed). Empty when it cannot be told.
  std::string content;
};

// What storing one server resource did.
struct StoredResource {
  std::vector<std::string> keys;     // the records it became, in key order
  std::vector<std::string> digests;  // theirs, in the same order
  std::vector<std::string> contents; // their LocalRecord::content, in the same order
  bool whole = true;                 // the records hold all of it
  std::vector<std::string> refused;  // what the tables could not take, a line each
  std::string name;
  bool failed = false;  // the tables failed: nothing of it is stored
};

class LocalCollection {
 public:
  virtual ~LocalCollection() = default;

  // Every record; false when the tables cannot be read.
  virtual bool List(std::map<std::string, LocalRecord>& records) = 0;
  // A text that changes whenever the tables change, by this program or another (TablesStamp):
  // while it stays the same, List would give what it gave before. Empty when nothing can be
  // told that way: then List is asked every time.
  virtual std::string Stamp() { return {}; }
  // Whether a key belongs to another server resource already.
  using TakenTest = std::function<bool(const std::string& key)>;
  // Stores the resource. A record already at one of its keys that is not taken and holds the
  // same is adopted as it is (a sync cut off after storing it); one that differs is kept and
  // the resource's part refused.
  virtual StoredResource Store(const std::string& text, const TakenTest& taken) = 0;
  // Removes the records; false when the tables failed.
  virtual bool Remove(const std::vector<std::string>& keys) = 0;
  // The record of key as a resource: made afresh, or, given the server's text of it, that text
  // with only what the record holds replaced; moved: the record came to key from another (a
  // time or a day changed), so the resource's start is the record's too. Nothing when the
  // record cannot be read.
  virtual std::optional<std::string> Resource(const std::string& key,
                                              const std::string& serverText, bool moved) = 0;
  // The UID a record made here gets on the server; the same for the same key every time.
  virtual std::string NewUid(const std::string& key) = 0;
  // The changes from BeginBatch to EndBatch are kept in one commit; false when the tables
  // failed (EndBatch: nothing of the batch was kept).
  virtual bool BeginBatch() = 0;
  virtual bool EndBatch(bool keep) = 0;
  virtual const char* ContentType() const = 0;
  virtual const char* Extension() const = 0;
  virtual bool IsCalendar() const = 0;
};
