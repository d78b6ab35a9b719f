/*
 * Moves a contact's four extra texts between a ContactMore and its row, treating a blank field and
 * an empty text as the same thing. Read and Write walk the same pairs of field number and text, so
 * a new field needs its pair in both, and its place in Scan. Both rely on the inherited Find to
 * put the Name into record_ and to make the matching row current.
 */
#include "addressbook/contact_more_table.h"

#include <array>

#include "platform/tables/keyed_table.h"

namespace {

constexpr std::array<std::string_view, 5> kFieldNames = {"Name", "Mobile", "Birthday", "Email 2",
                                                         "Family Name"};
constexpr std::array<std::string_view, 5> kFieldTypes = {"A80", "A35", "A10", "A80", "A80"};
constexpr KeyedTableShape kShape = {kContactMoreTableName, kFieldNames, kFieldTypes, 1};

// Numbered from 1 in the order of kFieldNames and kFieldTypes, which pair by position; the three
// change together.
enum Field { kName = 1, kMobile = 2, kBirthday = 3, kEmail2 = 4, kFamilyName = 5 };

constexpr std::size_t kReadBufferSize = 256;

std::string TextOf(const FieldValue& value) {
  return value.kind == FieldValue::Kind::kText ? value.text : std::string();
}

}  // namespace

ContactMoreTable::ContactMoreTable(TableEngine& engine) : NameKeyedTable(engine, kShape) {}

TableResult ContactMoreTable::Read(std::string_view name, ContactMore& more) {
  // Emptied first, so a text left over from another contact cannot pass for this one's.
  more = {};
  if (leftOut_) return table_result::kOk;
  TableResult result = Find(name);
  if (result == table_result::kNoMoreMatches) return table_result::kOk;
  if (result == table_result::kOk) result = engine_.FetchCurrent(table_, record_);
  for (const auto& [field, text] :
       {std::pair{kMobile, &more.mobile}, std::pair{kBirthday, &more.birthday},
        std::pair{kEmail2, &more.email2}, std::pair{kFamilyName, &more.familyName}}) {
    if (result != table_result::kOk) break;
    bool blank = false;
    result = engine_.IsBlank(record_, field, blank);
    if (result == table_result::kOk && !blank) {
      result = engine_.GetText(record_, field, kReadBufferSize, *text);
    }
  }
  // A failure at the birthday also drops the mobile already read: the caller gets all the texts or
  // none.
  if (result != table_result::kOk) more = {};
  return result;
}

TableResult ContactMoreTable::Write(std::string_view name, const ContactMore& more) {
  if (leftOut_) return table_result::kOk;
  // No row is kept that holds only a Name.
  if (more.Empty()) return Remove(name);
  TableResult found = Find(name);
  if (found != table_result::kOk && found != table_result::kNoMoreMatches) return found;
  // Every text is put, the empty ones as blanks, so dropping a mobile clears the stored one. A put
  // that fails returns before the table itself is changed.
  for (const auto& [field, text] :
       {std::pair{kMobile, &more.mobile}, std::pair{kBirthday, &more.birthday},
        std::pair{kEmail2, &more.email2}, std::pair{kFamilyName, &more.familyName}}) {
    const TableResult r =
        text->empty() ? engine_.PutBlank(record_, field) : engine_.PutText(record_, field, *text);
    if (r != table_result::kOk) return r;
  }
  return found == table_result::kOk ? engine_.UpdateCurrent(table_, record_)
                                    : engine_.InsertRecord(table_, record_);
}

TableResult ContactMoreTable::Remove(std::string_view name) {
  if (leftOut_) return table_result::kOk;
  const TableResult found = Find(name);
  // No row to remove is success; any other failure returns before the delete, which needs the row
  // Find made current.
  if (found == table_result::kNoMoreMatches) return table_result::kOk;
  if (found != table_result::kOk) return found;
  return engine_.DeleteCurrent(table_);
}

TableResult ContactMoreTable::Scan(const Take& take) {
  if (leftOut_) return table_result::kOk;
  return engine_.ScanRecords(table_, [&take](std::span<const FieldValue> row) {
    // A row too short for the five fields is skipped and the scan goes on.
    if (row.size() < 5) return true;
    const ContactMore more{TextOf(row[kMobile - 1]), TextOf(row[kBirthday - 1]),
                           TextOf(row[kEmail2 - 1]), TextOf(row[kFamilyName - 1])};
    return take(TextOf(row[kName - 1]), more);
  });
}

TableResult ScanContactMore(TableEngine& engine, const ContactMoreTable::Take& take) {
  return ScanIfMade<ContactMoreTable>(engine, kContactMoreTableName, take);
}
