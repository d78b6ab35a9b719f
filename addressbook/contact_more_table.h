// The table "rolomore" beside "rolodex": what a contact holds beyond the nine fields (Mobile,
// Birthday, a second E-mail, the family name of an imported card), a record per Name that has
// any of them, keyed by the Name as "rolodex" is. Failures are answered with the engine's
// result; the address store reports them.
#pragma once

#include <functional>
#include <string_view>

#include "addressbook/address_record.h"
#include "addressbook/name_keyed_table.h"
#include "platform/tables/table_engine.h"

inline constexpr std::string_view kContactMoreTableName = "rolomore";

class ContactMoreTable : public NameKeyedTable {
 public:
  explicit ContactMoreTable(TableEngine& engine);

  // The Name's texts; all empty when it has no record here.
  TableResult Read(std::string_view name, ContactMore& more);
  // Keeps the texts as the Name's, or removes its record when they are all empty.
  TableResult Write(std::string_view name, const ContactMore& more);
  TableResult Remove(std::string_view name);

  // Every record in Name order, read by one query; take answers false to stop.
  using Take = std::function<bool(std::string_view name, const ContactMore& more)>;
  TableResult Scan(const Take& take);
};

// One scan of the table without holding it open, for a caller that has no address store (the
// calendar's birthdays): nothing when the table was never made, and it is not made then.
TableResult ScanContactMore(TableEngine& engine, const ContactMoreTable::Take& take);
