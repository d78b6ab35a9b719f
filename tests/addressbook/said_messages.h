// The messages of address book results, gathered in order as the dialog would show them.
#pragma once

#include <string>
#include <vector>

#include "addressbook/address_table.h"

class SaidMessages {
 public:
  // The result's outcome; its messages join those said before.
  AddressOutcome operator()(const AddressResult& result) {
    texts_.insert(texts_.end(), result.messages.begin(), result.messages.end());
    return result.outcome;
  }
  // The current record into record (emptied when none could be read).
  AddressOutcome Fetch(AddressStore& store, AddressRecord& record) {
    const AddressResult result = store.FetchCurrentAddress();
    record = result.record.value_or(AddressRecord{});
    return (*this)(result);
  }
  const std::vector<std::string>& Texts() const { return texts_; }
  void Clear() { texts_.clear(); }

 private:
  std::vector<std::string> texts_;
};
