/*
 * Passes requests on to one address store and, where a step has moved the store's current record,
 * reads that record back into the same answer. First, GoTo, Step, DeleteCurrent and Search do this
 * through WithCurrent, so the outcome they return is that of the step and the texts are those of
 * the record it left current.
 */
#include "addressbook/address_book.h"

AddressBook::AddressBook(TableEngine& engine) : store_(engine) {}

AddressResult AddressBook::Open() { return store_.OpenAddressStore(); }

AddressResult AddressBook::Close() { return store_.CloseAddressStore(); }

AddressResult AddressBook::WithCurrent(AddressResult step) {
  AddressResult fetched = store_.FetchCurrentAddress();
  // Appended behind the step's own messages, so the user reads them in the order things happened.
  step.messages.insert(step.messages.end(), fetched.messages.begin(), fetched.messages.end());
  step.record = std::move(fetched.record);
  return step;
}

AddressResult AddressBook::First() {
  AddressResult first = store_.GoFirstAddress();
  // Only an empty book ends here; any other outcome still goes on to the fetch.
  if (first.outcome == AddressOutcome::kEmpty) return first;
  return WithCurrent(std::move(first));
}

AddressResult AddressBook::GoTo(std::string_view name) {
  AddressResult found = store_.FindAddressByKey(name);
  return found.outcome == AddressOutcome::kFound ? WithCurrent(std::move(found)) : found;
}

AddressResult AddressBook::Step(StepDirection direction) {
  AddressResult step = direction == StepDirection::kNext ? store_.GoNextAddress()
                                                         : store_.GoPreviousAddress();
  return step.Done() ? WithCurrent(std::move(step)) : step;
}

AddressResult AddressBook::Current() { return store_.FetchCurrentAddress(); }

AddressResult AddressBook::DeleteCurrent() { return WithCurrent(store_.DeleteCurrentAddress()); }

AddressResult AddressBook::Search(std::string_view text, SearchScope scope, SearchStart start) {
  if (start == SearchStart::kFirstRecord) {
    const AddressResult first = store_.GoFirstAddress();
    if (first.outcome == AddressOutcome::kEmpty) return first;
  }
  AddressResult found = scope == SearchScope::kAnyField
                            ? store_.FindAddressInAnyField(text, start)
                            : store_.FindAddressByName(text, start);
  // kNotFound goes on to the fetch too, because the record left current is shown with it.
  if (found.outcome != AddressOutcome::kFound && found.outcome != AddressOutcome::kNotFound) {
    return found;
  }
  return WithCurrent(std::move(found));
}
