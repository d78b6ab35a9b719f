/*
 * Keeps the address book in memory and shows it sorted and filtered without moving a contact.
 * rows_ and keys_ run in parallel, one entry each per contact, and the two orders and shown_ hold
 * indexes into them. Take fills both, Sorted makes an order when it is first needed, and Refilter
 * derives shown_ from it, so a change of rows, order or filter has to end in Refilter.
 */
#include "addressbook/contact_list.h"

#include <algorithm>
#include <numeric>

#include "addressbook/text_fold.h"

// The answer is a view into the record and must not outlive it. "Ana Lopez " gives "Lopez", "Ana"
// gives "Ana", and a Name of blanks gives the empty text.
std::string_view FamilyNameOf(const AddressRecord& record) {
  if (!record.more.familyName.empty()) return record.more.familyName;
  std::string_view name = record[AddressField::kName];
  const std::size_t end = name.find_last_not_of(" \t");
  if (end == std::string_view::npos) return {};
  name = name.substr(0, end + 1);
  const std::size_t space = name.find_last_of(" \t");
  return space == std::string_view::npos ? name : name.substr(space + 1);
}

void ContactList::Take(const AddressRecord& record) {
  const ContactMore& more = record.more;
  rows_.push_back({record[AddressField::kName],
                   more.mobile.empty() ? record[AddressField::kHomePhone] : more.mobile,
                   record[AddressField::kEmail], record[AddressField::kCompany]});
  Keys keys;
  keys.family = FoldedForMatch(FamilyNameOf(record));
  keys.name = FoldedForMatch(record[AddressField::kName]);
  // Without the line feed, "Ana" followed by "12 Elm" would match the filter "a12".
  for (const std::string& text : record.texts) {
    AppendFolded(text, keys.anyField);
    keys.anyField += '\n';
  }
  for (const std::string* text : {&more.mobile, &more.birthday, &more.email2}) {
    AppendFolded(*text, keys.anyField);
    keys.anyField += '\n';
  }
  keys_.push_back(std::move(keys));
}

void ContactList::Add(const AddressRecord& record) {
  Take(record);
  Resort();
}

void ContactList::Resort() {
  // Sorted tells a finished order by its size alone, so without clearing, a reload with as many
  // contacts would keep the old order.
  byFamily_.clear();
  byName_.clear();
  Refilter(false);
}

AddressResult ContactList::Load(TableEngine& engine) {
  AddressStore store(engine);
  AddressResult opened = store.OpenAddressStore();
  if (!opened.Done()) return opened;
  // Cleared only once the store is open, so a failed opening leaves the old list in place.
  rows_.clear();
  keys_.clear();
  AddressResult scanned = store.ScanAddresses([this](const AddressRecord& record) {
    Take(record);
    return true;
  });
  AddressResult closed = store.CloseAddressStore();
  scanned.messages.insert(scanned.messages.end(), closed.messages.begin(), closed.messages.end());
  // Done after a failed scan too, since shown_ still holds indexes of the rows cleared above.
  Resort();
  return scanned;
}

const std::vector<std::uint32_t>& ContactList::Sorted() {
  std::vector<std::uint32_t>& order = order_ == ContactOrder::kFamilyName ? byFamily_ : byName_;
  if (order.size() == rows_.size()) return order;
  order.resize(rows_.size());
  std::iota(order.begin(), order.end(), 0u);
  const bool byFamily = order_ == ContactOrder::kFamilyName;
  // Equal family names fall back to the Name, and full ties stay in the order they were read.
  std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
    const Keys& x = keys_[a];
    const Keys& y = keys_[b];
    if (byFamily && x.family != y.family) return x.family < y.family;
    return x.name < y.name;
  });
  return order;
}

void ContactList::SetOrder(ContactOrder order) {
  if (order == order_) return;
  order_ = order;
  Refilter(false);
}

// Going from "lo" to "lop" searches only the rows shown; going back to "lo" starts again from the
// full order.
void ContactList::SetFilter(std::string_view text) {
  std::string folded = FoldedForMatch(text);
  // A longer text that holds the old one keeps no row the old one dropped.
  const bool narrower = folded.find(foldedFilter_) != std::string::npos;
  filter_ = std::string(text);
  foldedFilter_ = std::move(folded);
  Refilter(narrower);
}

void ContactList::Refilter(bool withinShown) {
  std::vector<std::uint32_t> from;
  if (withinShown) {
    from.swap(shown_);
  } else {
    // A copy, because from is given away below while the kept order must last.
    from = Sorted();
  }
  shown_.clear();
  if (foldedFilter_.empty()) {
    shown_ = std::move(from);
    return;
  }
  for (const std::uint32_t row : from) {
    if (keys_[row].anyField.find(foldedFilter_) != std::string::npos) shown_.push_back(row);
  }
}
