// The address store: the keyed table "rolodex" of nine text fields (key Name) with one record
// buffer, and the operations of the address book dialog on it. Its messages are modal boxes
// owned by the given window; engine failures show as "Address Database Error : %d".
#pragma once

#include <span>
#include <string_view>

#include "addressbook/address_record.h"
#include "platform/tables/table_engine.h"

class QWidget;

inline constexpr std::string_view kAddressTableName = "rolodex";

// What a save answers when another program holds the table for the moment.
inline constexpr int kAddressStoreBusy = 2;

enum class FetchOutcome { kDone, kEmpty, kFailed, kCorrupted };
enum class SearchOutcome { kFound, kNotFound, kNoFurtherRecord, kFailed };
enum class SearchStart { kFirstRecord, kAfterCurrent };

class AddressStore {
 public:
  explicit AddressStore(QWidget* owner, TableEngine& engine = SharedTableEngine());
  // Closes handles still open, without messages.
  ~AddressStore();
  AddressStore(const AddressStore&) = delete;
  AddressStore& operator=(const AddressStore&) = delete;

  // Shows the error box for a non-zero result; returns result unchanged.
  TableResult ReportAddressError(TableResult result);

  // 0 when the table (created on first use) and its record buffer are open, else 1.
  int OpenAddressStore();
  // 0, or 1 when the store was not open or a handle failed to close.
  int CloseAddressStore();
  bool IsOpen() const { return open_; }

  // The engine's result; table_result::kNoRecord for an empty table. Not reported.
  TableResult GoFirstAddress();
  // The engine's result; kEndOfTable, kStartOfTable and kNoRecord (no move) are not reported.
  TableResult GoNextAddress();
  TableResult GoPreviousAddress();

  // One field of the record buffer. 0 or 1; a failed read leaves text untouched.
  int ReadAddressField(AddressField field, std::string& text);
  int WriteAddressField(AddressField field, std::string_view text);

  // The current record into record: kCorrupted keeps the fields that could be read.
  FetchOutcome FetchCurrentAddress(AddressRecord& record);

  // The record into the buffer, Name first; an empty Name is refused. 0 or 1.
  int PutAddressRecord(const AddressRecord& record);
  // 0 when the record was stored, kAddressStoreBusy when another program holds the table for
  // the moment (reported; the same record may be saved again), else 1 (its message already
  // shown).
  int InsertAddress(const AddressRecord& record);
  int UpdateCurrentAddress(const AddressRecord& record);
  // The engine's result, reported when not 0.
  TableResult DeleteCurrentAddress();

  // The first record from the start given whose Name contains text, without regard to case; it
  // is then current. Not found leaves the last record current.
  SearchOutcome FindAddressByName(std::string_view text, SearchStart start);
  // The same for text in any of the nine fields.
  SearchOutcome FindAddressInAnyField(std::string_view text, SearchStart start);

  // For many records at once (an import): puts the record into the buffer and inserts it
  // without any message; the engine's result (kKeyExists for a Name already in the book).
  TableResult AddAddressQuietly(const AddressRecord& record);
  // One commit for the changes between them (see TableEngine::BeginChanges); failures are
  // reported.
  TableResult BeginAddressChanges();
  TableResult EndAddressChanges(bool keep);

 private:
  void Show(const char* text);
  // The text into the buffer's field, as WriteAddressField without its report.
  TableResult PutField(AddressField field, std::string_view text);
  SearchOutcome FindAddress(std::string_view text, std::span<const int> fields,
                            SearchStart start);

  QWidget* owner_;
  TableEngine& engine_;
  TableHandle table_ = 0;
  RecordHandle record_ = 0;
  bool open_ = false;
};
