// The address store: the keyed table "rolodex" of nine text fields (key Name) with one record
// buffer, the table "rolomore" of what a contact holds beyond them, the table "rolorem" of the
// birthday reminders, and the operations of the address book on them. It owns no window: every operation
// answers an AddressResult, whose messages the caller that owns a window shows, in order, as
// they stand (engine failures as "Address Database Error : %d"). Every committed change is
// noticed to the subscribers of address_changes.h.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "addressbook/address_record.h"
#include "addressbook/birthday_reminder_table.h"
#include "addressbook/contact_more_table.h"
#include "platform/tables/table_engine.h"

inline constexpr std::string_view kAddressTableName = "rolodex";

enum class AddressOutcome {
  kDone,             // done as asked; for a read, the whole record
  kEmpty,            // there is no current record: the book is empty
  kNoMove,           // a step at an end of the book: the current record stays
  kCorrupted,        // a record read in part: the fields that could be read are given
  kFound,            // a search's match is current
  kNotFound,         // a search matched nothing: the last record is current
  kNoFurtherRecord,  // a search after the last record: it stays current
  kRefused,          // a change the book does not take (the messages say why)
  kBusy,             // another program holds the table for now: the change may be tried again
  kFailed,           // the engine failed
};

struct AddressResult {
  AddressOutcome outcome = AddressOutcome::kDone;
  TableResult engineResult = table_result::kOk;  // the engine's answer behind the outcome
  std::vector<std::string> messages;             // for the user, in order, word for word
  std::optional<AddressRecord> record;           // the record read, where one was

  bool Done() const { return outcome == AddressOutcome::kDone; }
};

// The text of an engine failure: "Address Database Error : %d".
std::string AddressErrorText(TableResult result);

enum class SearchStart { kFirstRecord, kAfterCurrent };

class AddressStore {
 public:
  explicit AddressStore(TableEngine& engine = SharedTableEngine());
  // Closes handles still open, without messages.
  ~AddressStore();
  AddressStore(const AddressStore&) = delete;
  AddressStore& operator=(const AddressStore&) = delete;

  // The table (created on first use) and its record buffer: kDone or kFailed. A table beside it
  // whose file cannot be used is left out, with a message saying so: the cards then hold
  // nothing of it, and nothing is written to it.
  AddressResult OpenAddressStore();
  // kDone, or kFailed when the store was not open or a handle failed to close.
  AddressResult CloseAddressStore();
  bool IsOpen() const { return open_; }
  // Whether what a contact holds beyond the nine fields, and its birthday reminder, are kept.
  bool KeepsMore() const { return !more_.LeftOut(); }
  bool KeepsReminders() const { return !reminders_.LeftOut(); }

  // kDone, kEmpty for an empty book, or kFailed; never with a message.
  AddressResult GoFirstAddress();
  // kDone, kNoMove at an end (or in an empty book), or kFailed with its message.
  AddressResult GoNextAddress();
  AddressResult GoPreviousAddress();

  // One field of the record buffer: kDone or kFailed; a failed read leaves text untouched.
  AddressResult ReadAddressField(AddressField field, std::string& text);
  AddressResult WriteAddressField(AddressField field, std::string_view text);

  // The current record: kDone, kEmpty, kFailed, or kCorrupted with the fields that were read.
  AddressResult FetchCurrentAddress();

  // The record into the buffer, Name first: kDone, kRefused for an empty Name, or kFailed.
  AddressResult PutAddressRecord(const AddressRecord& record);
  // kDone when stored; kRefused (an empty or duplicate Name, or for an update no current
  // record); kBusy when another program holds the table for the moment; else kFailed.
  AddressResult InsertAddress(const AddressRecord& record);
  AddressResult UpdateCurrentAddress(const AddressRecord& record);
  // kDone or kFailed.
  AddressResult DeleteCurrentAddress();

  // The first record from the start given whose Name contains text, without regard to case; it
  // is then current: kFound, kNotFound (the last record current), kNoFurtherRecord or kFailed.
  AddressResult FindAddressByName(std::string_view text, SearchStart start);
  // The same for text in any of the nine fields, the Mobile, the second e-mail or the
  // birthday's text; with one more read of "rolomore".
  AddressResult FindAddressInAnyField(std::string_view text, SearchStart start);

  // Every record with what it holds beyond the nine fields, in Name order, read by one query of
  // each table; take answers false to stop. kDone, or kFailed with the engine's message. The
  // current record does not move.
  AddressResult ScanAddresses(const std::function<bool(const AddressRecord&)>& take);
  // Makes the record of that Name current: kFound, kNotFound (the current record stays) or
  // kFailed.
  AddressResult FindAddressByKey(std::string_view name);

  // For many records at once (an import): puts the record into the buffer and inserts it with
  // no message: kDone, kRefused (engineResult kKeyExists for a Name already in the book,
  // kTextTooLong for a text wider than its field), kBusy or kFailed.
  AddressResult AddAddressQuietly(const AddressRecord& record);
  // The reminder of the Name's birthday (kNoBirthdayReminder when none): kDone or kFailed.
  // A reminder goes with its card: a deletion removes it, a new Name takes it along.
  AddressResult ReadBirthdayReminder(std::string_view name, int& daysBefore);
  // kDone, kRefused for days not offered, or kFailed.
  AddressResult KeepBirthdayReminder(std::string_view name, int daysBefore);

  // One commit for the changes between them (see TableEngine::BeginChanges).
  AddressResult BeginAddressChanges();
  AddressResult EndAddressChanges(bool keep);

 private:
  // The text into the buffer's field, as WriteAddressField without its message.
  TableResult PutField(AddressField field, std::string_view text);
  // The current record's Name, empty when there is none or it cannot be read.
  std::string CurrentName();
  // The record's texts beyond the nine kept under its Name, after it was stored in "rolodex";
  // a failure is reported as kFailed.
  AddressResult KeepMore(std::string_view name, const ContactMore& more);
  // The reminder of from, if any, becomes to's.
  TableResult MoveReminder(std::string_view from, std::string_view to);
  AddressResult FindAddress(std::string_view text, std::span<const int> fields,
                            SearchStart start);
  // A change reached the tables: noticed now, or where the changes begun are kept.
  void Committed();

  TableEngine& engine_;
  ContactMoreTable more_;
  BirthdayReminderTable reminders_;
  TableHandle table_ = 0;
  RecordHandle record_ = 0;
  bool open_ = false;
  bool inChanges_ = false;       // between BeginAddressChanges and EndAddressChanges
  bool changedInChanges_ = false;
};
