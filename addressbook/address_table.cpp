#include "addressbook/address_table.h"

#include <array>

#include "addressbook/name_match.h"
#include "platform/dialogs/message_box.h"
#include "platform/tables/text_width.h"

namespace {

constexpr std::array<std::string_view, kAddressFieldCount> kFieldNames = {"Name",
                                                                          "Address",
                                                                          "Company",
                                                                          "Title",
                                                                          "Home Phone Number",
                                                                          "Work Phone Number",
                                                                          "Fax Phone Number",
                                                                          "Email",
                                                                          "Notes"};
constexpr std::array<std::string_view, kAddressFieldCount> kFieldTypes = {
    "A80", "A100", "A25", "A15", "A35", "A35", "A35", "A35", "A255"};
constexpr std::array<int, 1> kKeyFields = {1};

// The dialog's boxes take the widths of kAddressFieldWidths: they must be the table's.
constexpr bool TypesHaveTheFieldWidths() {
  for (std::size_t i = 0; i < kFieldTypes.size(); ++i) {
    std::size_t width = 0;
    for (const char digit : kFieldTypes[i].substr(1)) width = width * 10 + (digit - '0');
    if (width != kAddressFieldWidths[i]) return false;
  }
  return true;
}
static_assert(TypesHaveTheFieldWidths());

constexpr std::size_t kReadBufferSize = kAddressTextLimit + 1;

// The order in which a record is written after its Name.
constexpr std::array<AddressField, 8> kWriteOrderAfterName = {
    AddressField::kEmail,     AddressField::kWorkPhone, AddressField::kFaxPhone,
    AddressField::kHomePhone, AddressField::kCompany,   AddressField::kTitle,
    AddressField::kAddress,   AddressField::kNotes};

int FieldNumber(AddressField field) { return static_cast<int>(field); }

bool IsMoveWithoutResult(TableResult result) {
  return result == table_result::kEndOfTable || result == table_result::kStartOfTable ||
         result == table_result::kNoRecord;
}

}  // namespace

AddressStore::AddressStore(QWidget* owner, TableEngine& engine) : owner_(owner), engine_(engine) {}

AddressStore::~AddressStore() {
  if (open_) {
    engine_.CloseRecord(record_);
    engine_.CloseTable(table_);
  }
}

void AddressStore::Show(const char* text) { MessageBox(owner_, text, "", mb::kOk); }

TableResult AddressStore::ReportAddressError(TableResult result) {
  if (result != table_result::kOk) {
    MessageBox(owner_, "Address Database Error : " + std::to_string(result), "", mb::kOk);
  }
  return result;
}

int AddressStore::OpenAddressStore() {
  TableResult result = engine_.Start("Solven", 0);
  if (result != table_result::kOk && result != table_result::kAlreadyStarted) {
    ReportAddressError(result);
    return 1;
  }
  // A failed test means a file that is there but cannot be read: it counts as present, so it is
  // never created over, and opening it reports why it cannot be used.
  bool exists = true;
  result = engine_.TableExists(kAddressTableName, exists);
  if (result != table_result::kOk) {
    ReportAddressError(result);
    exists = true;
  }
  if (!exists) {
    if (ReportAddressError(engine_.CreateTable(kAddressTableName, kFieldNames, kFieldTypes)) ||
        ReportAddressError(engine_.AddPrimaryKey(kAddressTableName, kKeyFields, 0))) {
      return 1;
    }
  }
  if (ReportAddressError(engine_.OpenTable(kAddressTableName, table_, 0, true))) return 1;
  if (ReportAddressError(engine_.OpenRecord(table_, record_))) {
    engine_.CloseTable(table_);
    return 1;
  }
  open_ = true;
  if (ReportAddressError(engine_.EmptyRecord(record_))) return 1;
  return 0;
}

int AddressStore::CloseAddressStore() {
  if (!open_) {
    Show("Close Rolodex: Table was not open.");
    return 1;
  }
  open_ = false;
  const TableResult recordResult = ReportAddressError(engine_.CloseRecord(record_));
  const TableResult tableResult = ReportAddressError(engine_.CloseTable(table_));
  return (recordResult != table_result::kOk || tableResult != table_result::kOk) ? 1 : 0;
}

TableResult AddressStore::GoFirstAddress() { return engine_.GoFirst(table_); }

TableResult AddressStore::GoNextAddress() {
  const TableResult result = engine_.GoNext(table_);
  if (!IsMoveWithoutResult(result)) ReportAddressError(result);
  return result;
}

TableResult AddressStore::GoPreviousAddress() {
  const TableResult result = engine_.GoPrevious(table_);
  if (!IsMoveWithoutResult(result)) ReportAddressError(result);
  return result;
}

int AddressStore::ReadAddressField(AddressField field, std::string& text) {
  bool blank = false;
  if (ReportAddressError(engine_.IsBlank(record_, FieldNumber(field), blank))) return 1;
  if (blank) {
    text.clear();
    return 0;
  }
  return ReportAddressError(engine_.GetText(record_, FieldNumber(field), kReadBufferSize, text))
             ? 1
             : 0;
}

TableResult AddressStore::PutField(AddressField field, std::string_view text) {
  if (text.empty()) return engine_.PutBlank(record_, FieldNumber(field));
  // A text that could be stored but not read back into the read buffer is refused here.
  if (TextWidth(text) > kAddressTextLimit) return table_result::kTextTooLong;
  return engine_.PutText(record_, FieldNumber(field), text);
}

int AddressStore::WriteAddressField(AddressField field, std::string_view text) {
  return ReportAddressError(PutField(field, text)) ? 1 : 0;
}

FetchOutcome AddressStore::FetchCurrentAddress(AddressRecord& record) {
  const TableResult result = engine_.FetchCurrent(table_, record_);
  if (result == table_result::kNoRecord) return FetchOutcome::kEmpty;
  if (ReportAddressError(result)) return FetchOutcome::kFailed;
  bool anyFailed = false;
  for (int number = 1; number <= kAddressFieldCount; ++number) {
    std::string& text = record.texts[std::size_t(number - 1)];
    text.clear();
    if (ReadAddressField(AddressField(number), text)) anyFailed = true;
  }
  if (anyFailed) {
    Show("Address Database corrupted");
    return FetchOutcome::kCorrupted;
  }
  return FetchOutcome::kDone;
}

int AddressStore::PutAddressRecord(const AddressRecord& record) {
  if (WriteAddressField(AddressField::kName, record[AddressField::kName])) return 1;
  if (record[AddressField::kName].empty()) {
    Show("Name Field Empty");
    return 1;
  }
  for (const AddressField field : kWriteOrderAfterName) {
    if (WriteAddressField(field, record[field])) return 1;
  }
  return 0;
}

int AddressStore::InsertAddress(const AddressRecord& record) {
  if (PutAddressRecord(record)) return 1;
  const TableResult result = engine_.InsertRecord(table_, record_);
  if (result == table_result::kOk) return 0;
  if (result == table_result::kKeyExists) {
    Show("Duplicate records in the database");
    return 1;
  }
  // The user must hear that the record was not stored.
  ReportAddressError(result);
  return result == table_result::kBusy ? kAddressStoreBusy : 1;
}

int AddressStore::UpdateCurrentAddress(const AddressRecord& record) {
  if (PutAddressRecord(record)) return 1;
  const TableResult result = engine_.UpdateCurrent(table_, record_);
  if (result == table_result::kOk) return 0;
  if (result == table_result::kKeyExists) {
    Show("Duplicate records in the database");
  } else if (result == table_result::kNoRecord) {
    Show("Click on New Button to add record");
  } else {
    ReportAddressError(result);
    if (result == table_result::kBusy) return kAddressStoreBusy;
  }
  return 1;
}

TableResult AddressStore::DeleteCurrentAddress() {
  return ReportAddressError(engine_.DeleteCurrent(table_));
}

SearchOutcome AddressStore::FindAddressByName(std::string_view text, SearchStart start) {
  constexpr std::array<int, 1> kNameOnly = {int(AddressField::kName)};
  return FindAddress(text, kNameOnly, start);
}

SearchOutcome AddressStore::FindAddressInAnyField(std::string_view text, SearchStart start) {
  constexpr std::array<int, kAddressFieldCount> kAllFields = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  return FindAddress(text, kAllFields, start);
}

// One query in key order gives the record a walk from the start would stop at. A search after
// the current record that finds nothing tells, as the walk's first step would, whether there
// was a further record at all; not found ends on the last record, where the walk ends.
SearchOutcome AddressStore::FindAddress(std::string_view text, std::span<const int> fields,
                                        SearchStart start) {
  const TextTest contains = [text](std::string_view field) {
    return ContainsIgnoringCase(field, text);
  };
  const bool afterCurrent = start == SearchStart::kAfterCurrent;
  const TableResult result = engine_.FindByTextTest(
      table_, fields, contains, afterCurrent ? SearchMode::kNext : SearchMode::kFirst);
  if (result == table_result::kOk) {
    return ReportAddressError(engine_.FetchCurrent(table_, record_)) ? SearchOutcome::kFailed
                                                                     : SearchOutcome::kFound;
  }
  if (result != table_result::kNoMoreMatches) {
    ReportAddressError(result);
    return SearchOutcome::kFailed;
  }
  if (afterCurrent && engine_.GoNext(table_) != table_result::kOk) {
    return SearchOutcome::kNoFurtherRecord;
  }
  if (ReportAddressError(engine_.GoLast(table_))) return SearchOutcome::kFailed;
  return SearchOutcome::kNotFound;
}

TableResult AddressStore::AddAddressQuietly(const AddressRecord& record) {
  for (int number = 1; number <= kAddressFieldCount; ++number) {
    const TableResult result = PutField(AddressField(number), record.texts[std::size_t(number - 1)]);
    if (result != table_result::kOk) return result;
  }
  return engine_.InsertRecord(table_, record_);
}

TableResult AddressStore::BeginAddressChanges() {
  return ReportAddressError(engine_.BeginChanges(table_));
}

TableResult AddressStore::EndAddressChanges(bool keep) {
  return ReportAddressError(engine_.EndChanges(table_, keep));
}
