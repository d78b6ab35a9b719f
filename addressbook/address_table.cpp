/*
 * Keeps the address book in three keyed tables joined by the Name: the nine-field table is driven
 * directly through the engine, the other two through more_ and reminders_. Single cards pass
 * through the one buffer record_, so a call that fetches, empties or fills it overwrites what an
 * earlier call left there. Moves and searches set the engine's current record, on which fetching,
 * updating and deleting then act, so the store has to be opened first. Engine results become an
 * AddressResult through a few small helpers. Changes are noticed at once, or a single time when a
 * begun group of them is kept.
 */
#include "addressbook/address_table.h"

#include <array>

#include "addressbook/address_changes.h"
#include "addressbook/name_match.h"
#include "platform/tables/keyed_table.h"
#include "platform/tables/text_width.h"

namespace {

// The order must follow AddressField, because FieldNumber passes the enum's value to the engine as
// the field's number: "Email" at index 7 is field 8.
constexpr std::array<std::string_view, kAddressFieldCount> kFieldNames = {"Name",
                                                                          "Address",
                                                                          "Company",
                                                                          "Title",
                                                                          "Home Phone Number",
                                                                          "Work Phone Number",
                                                                          "Fax Phone Number",
                                                                          "Email",
                                                                          "Notes"};
// A letter followed by the width in characters, which is how the check below reads each entry.
constexpr std::array<std::string_view, kAddressFieldCount> kFieldTypes = {
    "A80", "A100", "A25", "A15", "A35", "A35", "A35", "A35", "A255"};
constexpr KeyedTableShape kShape = {kAddressTableName, kFieldNames, kFieldTypes, 1};

// The dialog's boxes take the widths of kAddressFieldWidths: they must be the table's.
constexpr bool TypesHaveTheFieldWidths() {
  for (std::size_t i = 0; i < kFieldTypes.size(); ++i) {
    std::size_t width = 0;
    // Skips the letter and builds the number digit by digit: "A255" gives 2, then 25, then 255.
    for (const char digit : kFieldTypes[i].substr(1)) width = width * 10 + (digit - '0');
    if (width != kAddressFieldWidths[i]) return false;
  }
  return true;
}
// A width changed in only one of the two arrays stops the build here.
static_assert(TypesHaveTheFieldWidths());

constexpr std::size_t kReadBufferSize = kAddressTextLimit + 1;

// The order in which a record is written after its Name.
constexpr std::array<AddressField, 8> kWriteOrderAfterName = {
    AddressField::kEmail,     AddressField::kWorkPhone, AddressField::kFaxPhone,
    AddressField::kHomePhone, AddressField::kCompany,   AddressField::kTitle,
    AddressField::kAddress,   AddressField::kNotes};

int FieldNumber(AddressField field) { return static_cast<int>(field); }

// Either end of the table, or no record at all, means a step had nowhere to go; the callers answer
// kNoMove for it and treat other results but kOk as failures.
bool IsMoveWithoutResult(TableResult result) {
  return result == table_result::kEndOfTable || result == table_result::kStartOfTable ||
         result == table_result::kNoRecord;
}

// A result of outcome and engine result, with the engine's failure as its message.
AddressResult Reported(AddressOutcome outcome, TableResult result) {
  // The message depends on the engine result and not on the outcome, so a result of kOk adds none.
  AddressResult answer{outcome, result, {}, std::nullopt};
  if (result != table_result::kOk) answer.messages.push_back(AddressErrorText(result));
  return answer;
}

// done for kOk, else kFailed with the engine's failure as its message.
AddressResult Checked(TableResult result, AddressOutcome done = AddressOutcome::kDone) {
  return Reported(result == table_result::kOk ? done : AddressOutcome::kFailed, result);
}

// For answers the store words itself, in place of the numbered engine error.
AddressResult Said(AddressOutcome outcome, std::string text, TableResult result = 0) {
  return {outcome, result, {std::move(text)}, std::nullopt};
}

// The messages of a step taken first, ahead of the answer's own.
AddressResult After(AddressResult first, AddressResult answer) {
  // Only the messages are joined: outcome, engine result and record are those of answer, and a
  // record held by first is lost.
  first.messages.insert(first.messages.end(), answer.messages.begin(), answer.messages.end());
  answer.messages = std::move(first.messages);
  return answer;
}

// The message for a file beside the book that is left out.
std::string LeftOutText(std::string_view table, TableResult result, std::string_view what) {
  return "The file " + std::string(table) + ".db beside the address book cannot be read (" +
         AddressErrorText(result) + "). The cards open without " + std::string(what) +
         ", which cannot be changed until the file is mended or removed; it is left as it is.";
}

// A busy table is told apart from other failures so that the caller can try the same change again.
AddressOutcome FailureOf(TableResult result) {
  return result == table_result::kBusy ? AddressOutcome::kBusy : AddressOutcome::kFailed;
}

}  // namespace

std::string AddressErrorText(TableResult result) {
  return "Address Database Error : " + std::to_string(result);
}

AddressStore::AddressStore(TableEngine& engine)
    : engine_(engine), more_(engine), reminders_(engine) {}

// CloseAddressStore clears open_, so handles it has dealt with are not closed a second time here.
// The results are dropped, as a destructor has no answer to give.
AddressStore::~AddressStore() {
  if (open_) {
    engine_.CloseRecord(record_);
    engine_.CloseTable(table_);
  }
}

// Opens the nine-field table first, then the two beside it. A file beside the book that cannot be
// used is left out and the opening goes on; another failure ends it with open_ still false.
AddressResult AddressStore::OpenAddressStore() {
  const KeyedTableOpening opening = OpenKeyedTable(engine_, kShape);
  AddressResult answer;
  // A failed test means a file that is there but cannot be read: the opening goes on, never
  // creating over it, and says why it cannot be used.
  if (opening.existsCheck != table_result::kOk) {
    answer.messages.push_back(AddressErrorText(opening.existsCheck));
  }
  if (!opening.Opened()) {
    return After(std::move(answer), Reported(AddressOutcome::kFailed, opening.result));
  }
  // A file beside the book that cannot be used keeps only what it holds from view: the cards
  // open without it, and it is left as it is for whoever can mend it.
  if (const TableResult more = more_.Open(); IsUnusableTableFile(more)) {
    more_.LeaveOut();
    answer.messages.push_back(LeftOutText(kContactMoreTableName, more,
                                          "their Mobile, Birthday and second E-mail"));
  } else if (more != table_result::kOk) {
    // open_ is not set yet, so neither CloseAddressStore nor the destructor would close this table
    // later.
    engine_.CloseTable(opening.table);
    return After(std::move(answer), Reported(AddressOutcome::kFailed, more));
  }
  if (const TableResult reminders = reminders_.Open(); IsUnusableTableFile(reminders)) {
    reminders_.LeaveOut();
    answer.messages.push_back(
        LeftOutText(kBirthdayReminderTableName, reminders, "their birthday reminders"));
  } else if (reminders != table_result::kOk) {
    // The table opened in the step before has to be closed as well, for the same reason.
    more_.Close();
    engine_.CloseTable(opening.table);
    return After(std::move(answer), Reported(AddressOutcome::kFailed, reminders));
  }
  table_ = opening.table;
  record_ = opening.record;
  open_ = true;
  // From here the store counts as open: should emptying the buffer fail, the answer is kFailed,
  // yet the handles stay held until CloseAddressStore or the destructor closes them.
  const TableResult emptied = engine_.EmptyRecord(record_);
  if (emptied != table_result::kOk) {
    return After(std::move(answer), Reported(AddressOutcome::kFailed, emptied));
  }
  // The outcome can be kDone and still carry messages, one for each table left out, so a caller
  // has to show them on success too.
  return answer;
}

AddressResult AddressStore::CloseAddressStore() {
  if (!open_) return Said(AddressOutcome::kFailed, "Close Rolodex: Table was not open.");
  // Cleared before the handles are closed, so that a failed close is not tried again by a second
  // call or by the destructor.
  open_ = false;
  inChanges_ = false;  // closing drops changes begun and not ended
  const TableResult recordResult = engine_.CloseRecord(record_);
  TableResult tableResult = engine_.CloseTable(table_);
  // Close runs in the initializer of the if, before the condition is looked at, so each table is
  // closed even after an earlier failure. tableResult keeps the first failure among the three.
  if (const TableResult more = more_.Close(); tableResult == table_result::kOk) tableResult = more;
  if (const TableResult reminders = reminders_.Close(); tableResult == table_result::kOk) {
    tableResult = reminders;
  }
  const bool failed = recordResult != table_result::kOk || tableResult != table_result::kOk;
  AddressResult answer = Reported(failed ? AddressOutcome::kFailed : AddressOutcome::kDone,
                                  recordResult);
  // When both the record buffer and a table fail, the messages give both, the buffer's first,
  // while engineResult holds the table's.
  if (tableResult != table_result::kOk) {
    answer.messages.push_back(AddressErrorText(tableResult));
    answer.engineResult = tableResult;
  }
  return answer;
}

AddressResult AddressStore::GoFirstAddress() {
  const TableResult result = engine_.GoFirst(table_);
  if (result == table_result::kOk) return {};
  return {result == table_result::kNoRecord ? AddressOutcome::kEmpty : AddressOutcome::kFailed,
          result, {}, std::nullopt};
}

AddressResult AddressStore::GoNextAddress() {
  const TableResult result = engine_.GoNext(table_);
  if (IsMoveWithoutResult(result)) return {AddressOutcome::kNoMove, result, {}, std::nullopt};
  return Checked(result);
}

AddressResult AddressStore::GoPreviousAddress() {
  const TableResult result = engine_.GoPrevious(table_);
  if (IsMoveWithoutResult(result)) return {AddressOutcome::kNoMove, result, {}, std::nullopt};
  return Checked(result);
}

AddressResult AddressStore::ReadAddressField(AddressField field, std::string& text) {
  bool blank = false;
  // PutField stores an empty text as a blank, so a blank is read back as an empty text without
  // asking the engine for its characters.
  TableResult result = engine_.IsBlank(record_, FieldNumber(field), blank);
  if (result == table_result::kOk && blank) {
    text.clear();
    return {};
  }
  if (result == table_result::kOk) {
    result = engine_.GetText(record_, FieldNumber(field), kReadBufferSize, text);
  }
  return Checked(result);
}

// The Notes column is 255 characters wide, but reading takes at most 254: a text of 254 goes on to
// the engine, one of 255 is answered with kTextTooLong.
TableResult AddressStore::PutField(AddressField field, std::string_view text) {
  if (text.empty()) return engine_.PutBlank(record_, FieldNumber(field));
  // A text that could be stored but not read back into the read buffer is refused here.
  if (TextWidth(text) > kAddressTextLimit) return table_result::kTextTooLong;
  return engine_.PutText(record_, FieldNumber(field), text);
}

AddressResult AddressStore::WriteAddressField(AddressField field, std::string_view text) {
  const TableResult result = PutField(field, text);
  return Checked(result);
}

AddressResult AddressStore::FetchCurrentAddress() {
  const TableResult result = engine_.FetchCurrent(table_, record_);
  if (result == table_result::kNoRecord) return {AddressOutcome::kEmpty, result, {}, std::nullopt};
  if (result != table_result::kOk) return Reported(AddressOutcome::kFailed, result);
  AddressResult answer;
  AddressRecord record;
  for (int number = 1; number <= kAddressFieldCount; ++number) {
    std::string& text = record.texts[std::size_t(number - 1)];
    const AddressResult read = ReadAddressField(AddressField(number), text);
    // One unreadable field does not end the reading. Its text is emptied and its message added,
    // and the outcome has to be set after After, which has just taken over kFailed from the single
    // read.
    if (!read.Done()) {
      text.clear();
      answer = After(std::move(answer), read);
      answer.outcome = AddressOutcome::kCorrupted;
    }
  }
  // The Name is the key of the further texts, so a card whose Name is blank or unreadable is given
  // none.
  if (const std::string& name = record[AddressField::kName]; !name.empty()) {
    if (const TableResult more = more_.Read(name, record.more); more != table_result::kOk) {
      answer.messages.push_back(AddressErrorText(more));
      answer.outcome = AddressOutcome::kCorrupted;
    }
  }
  // Said once, after the single errors: two unreadable fields give two engine messages and then
  // this one.
  if (answer.outcome == AddressOutcome::kCorrupted) {
    answer.messages.push_back("Address Database corrupted");
  }
  // Set last because After drops a record already held in answer. It is given for kCorrupted as
  // well, with the fields that could be read.
  answer.record = std::move(record);
  return answer;
}

// Fills only the buffer; the table changes when the caller inserts or updates. It stops at the
// first failure, which leaves the buffer partly filled. An empty Name is refused after it was put,
// so the buffer's Name is blank by then.
AddressResult AddressStore::PutAddressRecord(const AddressRecord& record) {
  AddressResult written = WriteAddressField(AddressField::kName, record[AddressField::kName]);
  if (!written.Done()) return written;
  if (record[AddressField::kName].empty()) {
    return Said(AddressOutcome::kRefused, "Name Field Empty");
  }
  for (const AddressField field : kWriteOrderAfterName) {
    written = WriteAddressField(field, record[field]);
    if (!written.Done()) return written;
  }
  return {};
}

AddressResult AddressStore::InsertAddress(const AddressRecord& record) {
  AddressResult put = PutAddressRecord(record);
  if (!put.Done()) return put;
  const TableResult result = engine_.InsertRecord(table_, record_);
  if (result == table_result::kOk) {
    // The card is already in the nine-field table at this point: a failure here is answered as
    // kFailed although the card is stored, and the change is noticed either way.
    AddressResult kept = KeepMore(record[AddressField::kName], record.more);
    Committed();
    return kept;
  }
  if (result == table_result::kKeyExists) {
    return Said(AddressOutcome::kRefused, "Duplicate records in the database", result);
  }
  // The user must hear that the record was not stored.
  return Reported(FailureOf(result), result);
}

AddressResult AddressStore::UpdateCurrentAddress(const AddressRecord& record) {
  // Must come before PutAddressRecord, since CurrentName fetches the stored card into the same
  // buffer and would overwrite the new texts. The old Name is also the key under which the other
  // two tables still hold this card's entries.
  const std::string oldName = CurrentName();
  AddressResult put = PutAddressRecord(record);
  if (!put.Done()) return put;
  const TableResult result = engine_.UpdateCurrent(table_, record_);
  if (result == table_result::kOk) {
    Committed();
    const std::string& name = record[AddressField::kName];
    ContactMore more = record.more;
    // The family name of an imported card holds while its Name stays; a new Name drops it.
    ContactMore old;
    // The steps below form a chain on moved: each runs only while those before it succeeded, and a
    // failure ends the update before the further texts are written.
    TableResult moved = more_.Read(oldName, old);
    if (moved == table_result::kOk && oldName == name && more.familyName.empty()) {
      more.familyName = old.familyName;
    }
    // Renaming "Ann Lee" to "Ann Ray" removes the further texts under "Ann Lee", moves the
    // reminder to "Ann Ray", and lets KeepMore write the texts there. With the Name unchanged both
    // steps are skipped and only KeepMore writes.
    if (moved == table_result::kOk && oldName != name) moved = more_.Remove(oldName);
    if (moved == table_result::kOk && oldName != name) moved = MoveReminder(oldName, name);
    if (moved != table_result::kOk) return Reported(AddressOutcome::kFailed, moved);
    return KeepMore(name, more);
  }
  if (result == table_result::kKeyExists) {
    return Said(AddressOutcome::kRefused, "Duplicate records in the database", result);
  }
  if (result == table_result::kNoRecord) {
    return Said(AddressOutcome::kRefused, "Click on New Button to add record", result);
  }
  return Reported(FailureOf(result), result);
}

AddressResult AddressStore::DeleteCurrentAddress() {
  // Read before the deletion, as the Name is gone with the record and the other two tables need it
  // as their key. If it is empty, those tables are left alone.
  const std::string name = CurrentName();
  TableResult result = engine_.DeleteCurrent(table_);
  // Noticed as soon as the card itself is gone, even if removing its further texts or its reminder
  // fails afterwards.
  if (result == table_result::kOk) Committed();
  if (result == table_result::kOk && !name.empty()) result = more_.Remove(name);
  if (result == table_result::kOk && !name.empty()) result = reminders_.Remove(name);
  return Checked(result);
}

// Fetches the current record into record_, replacing what was there, so it must not be called
// between filling the buffer and storing it.
std::string AddressStore::CurrentName() {
  std::string name;
  bool blank = true;
  if (engine_.FetchCurrent(table_, record_) != table_result::kOk ||
      engine_.IsBlank(record_, FieldNumber(AddressField::kName), blank) != table_result::kOk ||
      blank ||
      engine_.GetText(record_, FieldNumber(AddressField::kName), kReadBufferSize, name) !=
          table_result::kOk) {
    return {};
  }
  return name;
}

void AddressStore::Committed() {
  // Between begin and end a change is only remembered: an import of 500 cards leads to one notice
  // when it is kept, and to none when it is dropped.
  if (inChanges_) {
    changedInChanges_ = true;
  } else {
    NoticeAddressChange();
  }
}

TableResult AddressStore::MoveReminder(std::string_view from, std::string_view to) {
  int days = kNoBirthdayReminder;
  TableResult result = reminders_.Read(from, days);
  if (result == table_result::kOk && days != kNoBirthdayReminder) {
    // Written under the new Name before the old entry is removed, so a failed write leaves the
    // reminder where it was.
    result = reminders_.Write(to, days);
    if (result == table_result::kOk) result = reminders_.Remove(from);
  }
  return result;
}

AddressResult AddressStore::ReadBirthdayReminder(std::string_view name, int& daysBefore) {
  return Checked(reminders_.Read(name, daysBefore));
}

AddressResult AddressStore::KeepBirthdayReminder(std::string_view name, int daysBefore) {
  // Refused without a message and with kOk as engine result, which lets a caller tell a table left
  // out from days that are not offered (kBadArgument).
  if (reminders_.LeftOut()) return {AddressOutcome::kRefused, table_result::kOk, {}, std::nullopt};
  int kept = kNoBirthdayReminder;
  TableResult result = reminders_.Read(name, kept);
  // The same value again is neither written nor noticed.
  if (result == table_result::kOk && kept == daysBefore) return {};
  if (result == table_result::kOk) result = reminders_.Write(name, daysBefore);
  if (result == table_result::kBadArgument) return {AddressOutcome::kRefused, result, {}, std::nullopt};
  if (result == table_result::kOk) Committed();
  return Checked(result);
}

AddressResult AddressStore::KeepMore(std::string_view name, const ContactMore& more) {
  return Checked(more_.Write(name, more));
}

AddressResult AddressStore::FindAddressByName(std::string_view text, SearchStart start) {
  constexpr std::array<int, 1> kNameOnly = {int(AddressField::kName)};
  return FindAddress(text, kNameOnly, start);
}

AddressResult AddressStore::FindAddressInAnyField(std::string_view text, SearchStart start) {
  // The list has to grow with kAddressFieldCount: entries left out would be 0, while field numbers
  // start at 1.
  constexpr std::array<int, kAddressFieldCount> kAllFields = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  // Read before FindAddress moves the current record. For a search from the first record it stays
  // empty, which turns off the lower limit in the scan below.
  const std::string after = start == SearchStart::kAfterCurrent ? CurrentName() : std::string();
  AddressResult found = FindAddress(text, kAllFields, start);
  // Only a failure ends the search here; after kNotFound or kNoFurtherRecord the further texts may
  // still hold a match.
  if (found.outcome != AddressOutcome::kFound && found.outcome != AddressOutcome::kNotFound &&
      found.outcome != AddressOutcome::kNoFurtherRecord) {
    return found;
  }
  const std::string foundName =
      found.outcome == AddressOutcome::kFound ? CurrentName() : std::string();
  // The earlier in Name order wins: a match of the nine fields, or a Name whose Mobile,
  // second e-mail or birthday holds the text. The scan gives them in Name order, so it ends at
  // the nine fields' match.
  std::vector<std::string> moreMatches;
  // With "Baker" current and the nine fields matching at "Miller", the scan passes over "Adams",
  // collects "Clark" if one of its further texts holds the text, and stops at "Miller". Without a
  // match in the nine fields it runs to the end.
  const TableResult scanned = more_.Scan([&](std::string_view name, const ContactMore& more) {
    if (!foundName.empty() && name >= foundName) return false;
    if ((after.empty() || name > after) &&
        (ContainsIgnoringCase(more.mobile, text) || ContainsIgnoringCase(more.email2, text) ||
         ContainsIgnoringCase(more.birthday, text))) {
      moreMatches.emplace_back(name);
    }
    return true;
  });
  if (scanned != table_result::kOk) return Reported(AddressOutcome::kFailed, scanned);
  bool tried = false;
  // The names are tried in key order and the first one the book holds wins; a Name with further
  // texts but no card is passed over. FindAddressByKey leaves only the Name in the buffer, so the
  // card found has to be fetched.
  for (const std::string& name : moreMatches) {
    tried = true;
    if (FindAddressByKey(name).outcome == AddressOutcome::kFound) {
      return Checked(engine_.FetchCurrent(table_, record_), AddressOutcome::kFound);
    }
  }
  // A Name tried that the book does not hold left the record current, but not in the buffer.
  if (tried) engine_.FetchCurrent(table_, record_);
  return found;
}

// One query in key order gives the record a walk from the start would stop at. A search after
// the current record that finds nothing tells, as the walk's first step would, whether there
// was a further record at all; not found ends on the last record, where the walk ends.
AddressResult AddressStore::FindAddress(std::string_view text, std::span<const int> fields,
                                        SearchStart start) {
  const TextTest contains = [text](std::string_view field) {
    return ContainsIgnoringCase(field, text);
  };
  const bool afterCurrent = start == SearchStart::kAfterCurrent;
  TableResult result = engine_.FindByTextTest(
      table_, fields, contains, afterCurrent ? SearchMode::kNext : SearchMode::kFirst);
  if (result == table_result::kOk) {
    result = engine_.FetchCurrent(table_, record_);
    return Checked(result, AddressOutcome::kFound);
  }
  if (result != table_result::kNoMoreMatches) return Reported(AddressOutcome::kFailed, result);
  // Of three cards with the second current, the step succeeds and the answer is kNotFound with the
  // third current. With the third current already, the step fails and the answer is
  // kNoFurtherRecord.
  if (afterCurrent && engine_.GoNext(table_) != table_result::kOk) {
    return {AddressOutcome::kNoFurtherRecord, result, {}, std::nullopt};
  }
  result = engine_.GoLast(table_);
  return Checked(result, AddressOutcome::kNotFound);
}

AddressResult AddressStore::ScanAddresses(
    const std::function<bool(const AddressRecord&)>& take) {
  // The further texts are read into memory first, so that the scan of the cards can pair them
  // without a lookup for each card.
  std::vector<std::pair<std::string, ContactMore>> more;
  TableResult result = more_.Scan([&more](std::string_view name, const ContactMore& texts) {
    more.emplace_back(std::string(name), texts);
    return true;
  });
  if (result != table_result::kOk) return Reported(AddressOutcome::kFailed, result);
  // Both tables come in the order of their Name key, so one pass pairs them.
  std::size_t next = 0;
  AddressRecord record;
  result = engine_.ScanRecords(table_, [&](std::span<const FieldValue> row) {
    // The same record serves each row, so every text is assigned anew: a cell that is missing or
    // not a text becomes empty instead of keeping the previous card's.
    for (std::size_t i = 0; i < record.texts.size(); ++i) {
      const bool text = i < row.size() && row[i].kind == FieldValue::Kind::kText;
      record.texts[i] = text ? row[i].text : std::string();
    }
    // For cards "Adams" and "Clark" and further texts under "Baker" and "Clark", "Adams" finds
    // "Baker" next and gets an empty ContactMore; for "Clark" the pass steps over "Baker" and
    // pairs the two. next never goes back, which relies on both scans using the same order.
    const std::string& name = record[AddressField::kName];
    while (next < more.size() && more[next].first < name) ++next;
    record.more = next < more.size() && more[next].first == name ? more[next].second
                                                                  : ContactMore{};
    // The record is overwritten by the next row, so take has to copy what it wants to keep.
    return take(record);
  });
  return Checked(result);
}

AddressResult AddressStore::FindAddressByKey(std::string_view name) {
  // The buffer is emptied and given the Name alone as the search key. After kFound it still holds
  // only that, so a caller who wants the card must fetch it.
  TableResult result = engine_.EmptyRecord(record_);
  if (result == table_result::kOk) result = PutField(AddressField::kName, name);
  if (result == table_result::kOk) {
    result = engine_.FindByKey(table_, record_, 1, SearchMode::kFirst);
    if (result == table_result::kNoMoreMatches) {
      return {AddressOutcome::kNotFound, result, {}, std::nullopt};
    }
  }
  return Checked(result, AddressOutcome::kFound);
}

AddressResult AddressStore::AddAddressQuietly(const AddressRecord& record) {
  // Refused before anything is stored, so that a card is never stored in part.
  const ContactMore& more = record.more;
  // The further texts are written after the card is inserted, so their widths have to be tested
  // beforehand. The family name is measured against the Name's width, 80 characters.
  TableResult result = TextWidth(more.mobile) > kMobileWidth ||
                               TextWidth(more.birthday) > kBirthdayWidth ||
                               TextWidth(more.email2) > kEmail2Width ||
                               TextWidth(more.familyName) > kAddressFieldWidths[0]
                           ? table_result::kTextTooLong
                           : table_result::kOk;
  // Ends at the first field that is refused, and the insertion below is then skipped.
  for (int number = 1; number <= kAddressFieldCount && result == table_result::kOk; ++number) {
    result = PutField(AddressField(number), record.texts[std::size_t(number - 1)]);
  }
  if (result == table_result::kOk) {
    result = engine_.InsertRecord(table_, record_);
    if (result == table_result::kOk) Committed();
  }
  if (result == table_result::kOk) result = more_.Write(record[AddressField::kName], record.more);
  if (result == table_result::kOk) return {};
  // A duplicate Name or a text too wide concerns this card alone, so it is told apart from a busy
  // or failing table; engineResult says which of the two it was.
  const bool refused = result == table_result::kKeyExists || result == table_result::kTextTooLong;
  return {refused ? AddressOutcome::kRefused : FailureOf(result), result, {}, std::nullopt};
}

AddressResult AddressStore::BeginAddressChanges() {
  TableResult result = engine_.BeginChanges(table_);
  if (result == table_result::kOk) {
    // The three tables begin together or not at all: when a later one fails, those already begun
    // are ended without keeping anything.
    result = more_.BeginChanges();
    if (result == table_result::kOk) {
      result = reminders_.BeginChanges();
      if (result != table_result::kOk) more_.EndChanges(false);
    }
    if (result != table_result::kOk) engine_.EndChanges(table_, false);
  }
  // Stays false after a failed begin, so later changes are noticed one by one.
  inChanges_ = result == table_result::kOk;
  changedInChanges_ = false;
  return Reported(result == table_result::kOk ? AddressOutcome::kDone : FailureOf(result), result);
}

// The changes of "rolomore" and "rolorem" are kept first: should "rolodex" then fail, its cards
// are gone and only texts under Names the book does not hold stay, which a card of that Name
// replaces.
AddressResult AddressStore::EndAddressChanges(bool keep) {
  TableResult more = more_.EndChanges(keep);
  // A failure to keep the further texts makes the reminders and the cards be dropped too. If only
  // the reminders fail, the cards are dropped.
  const TableResult reminders = reminders_.EndChanges(keep && more == table_result::kOk);
  if (more == table_result::kOk) more = reminders;
  TableResult result = engine_.EndChanges(table_, keep && more == table_result::kOk);
  // Once "rolomore" is kept its changes reached the book, whatever "rolodex" then answers.
  const bool kept = keep && more == table_result::kOk;
  // No notice goes out when nothing was changed between begin and end, or when the changes were
  // dropped.
  if (inChanges_ && changedInChanges_ && kept) NoticeAddressChange();
  inChanges_ = false;
  // A failure of the nine-field table is reported ahead of one from the other two, of which more
  // holds the first.
  if (result == table_result::kOk) result = more;
  return Reported(result == table_result::kOk ? AddressOutcome::kDone : FailureOf(result), result);
}
