// The address book as the dialog and the tools see it: the rolodex table with its record
// navigation, its searches and its changes, each answering an AddressResult (the record it
// leaves current, where it reads one, and the messages for the user). No window of its own.
#pragma once

#include <string_view>

#include "addressbook/address_table.h"

enum class StepDirection { kPrevious, kNext };
enum class SearchScope { kName, kAnyField };

class AddressBook {
 public:
  explicit AddressBook(TableEngine& engine = SharedTableEngine());

  AddressResult Open();
  AddressResult Close();
  bool IsOpen() const { return store_.IsOpen(); }

  // The first record with its texts, or kEmpty for an empty book. The outcome of a move, a
  // deletion or a search is its own; a record that then cannot be read comes without texts.
  AddressResult First();
  // The record of that Name with its texts (kFound), or kNotFound with the current record left.
  AddressResult GoTo(std::string_view name);
  // One step; on kDone the record stepped to. kNoMove at either end.
  AddressResult Step(StepDirection direction);
  // The current record: kDone or kCorrupted with its texts, kEmpty or kFailed without.
  AddressResult Current();

  AddressResult Add(const AddressRecord& record) { return store_.InsertAddress(record); }
  AddressResult Change(const AddressRecord& record) {
    return store_.UpdateCurrentAddress(record);
  }
  // Deletes the current record, with the one the book then makes current.
  AddressResult DeleteCurrent();

  // The next record holding text (in its Name, or in any field), from the first record or after
  // the current one. kFound gives the match, kNotFound the book's last record; kEmpty when a
  // search from the first record meets an empty book.
  AddressResult Search(std::string_view text, SearchScope scope, SearchStart start);

  // The store, for the work of many records at once (vCard files).
  AddressStore& Store() { return store_; }
  const AddressStore& Store() const { return store_; }

 private:
  // The step's answer with the current record's texts (none when they cannot be read) and the
  // messages of reading them after its own.
  AddressResult WithCurrent(AddressResult step);

  AddressStore store_;
};
