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

  // Creates the table on first use.
  TableResult Open();
  TableResult Close();
  bool IsOpen() const { return open_; }

  // The Name's texts; all empty when it has no record here.
  TableResult Read(std::string_view name, ContactMore& more);
  // Keeps the texts as the Name's, or removes its record when they are all empty.
  TableResult Write(std::string_view name, const ContactMore& more);
  TableResult Remove(std::string_view name);

  TableResult BeginChanges() { return engine_.BeginChanges(table_); }
  TableResult EndChanges(bool keep) { return engine_.EndChanges(table_, keep); }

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
};

// One scan of the table without holding it open, for a caller that has no address store (the
// calendar's birthdays): nothing when the table was never made, and it is not made then.
TableResult ScanContactMore(TableEngine& engine, const ContactMoreTable::Take& take);
