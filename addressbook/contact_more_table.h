// The table "rolomore" beside "rolodex": what a contact holds beyond the nine fields (Mobile,
// Birthday, a second E-mail, the family name of an imported card), a record per Name that has
// any of them, keyed by the Name as "rolodex" is. Failures are answered with the engine's
// result; the address store reports them.
#pragma once

#include <functional>
#include <string_view>

#include "addressbook/address_record.h"
#include "platform/tables/table_engine.h"

inline constexpr std::string_view kContactMoreTableName = "rolomore";

class ContactMoreTable {
 public:
  explicit ContactMoreTable(TableEngine& engine) : engine_(engine) {}
  ~ContactMoreTable();
  ContactMoreTable(const ContactMoreTable&) = delete;
  ContactMoreTable& operator=(const ContactMoreTable&) = delete;

  // Creates the table on first use; a table without the fields it should have is not opened.
  TableResult Open();
  TableResult Close();
  bool IsOpen() const { return open_; }
  // For a file that cannot be used (see IsUnusableTableFile): from now on every Name holds
  // nothing here, changes are not kept, and the file is never touched.
  void LeaveOut() { leftOut_ = true; }
  bool LeftOut() const { return leftOut_; }

  // The Name's texts; all empty when it has no record here.
  TableResult Read(std::string_view name, ContactMore& more);
  // Keeps the texts as the Name's, or removes its record when they are all empty.
  TableResult Write(std::string_view name, const ContactMore& more);
  TableResult Remove(std::string_view name);

  TableResult BeginChanges() { return leftOut_ ? table_result::kOk : engine_.BeginChanges(table_); }
  TableResult EndChanges(bool keep) {
    return leftOut_ ? table_result::kOk : engine_.EndChanges(table_, keep);
  }

  // Every record in Name order, read by one query; take answers false to stop.
  using Take = std::function<bool(std::string_view name, const ContactMore& more)>;
  TableResult Scan(const Take& take);

 private:
  // kOk with the Name's record current, kNoMoreMatches when it has none.
  TableResult Find(std::string_view name);

  TableEngine& engine_;
  TableHandle table_ = 0;
  RecordHandle record_ = 0;
  bool open_ = false;
  bool leftOut_ = false;
};

// A failure that says the file itself cannot be used (not a database, damaged, a table of other
// fields), as against one that may pass (busy, out of handles).
bool IsUnusableTableFile(TableResult result);
// kOk when the record buffer has fields 1 to fields; else the engine's answer.
TableResult CheckedFields(TableEngine& engine, RecordHandle record, int fields);

// One scan of the table without holding it open, for a caller that has no address store (the
// calendar's birthdays): nothing when the table was never made, and it is not made then.
TableResult ScanContactMore(TableEngine& engine, const ContactMoreTable::Take& take);
