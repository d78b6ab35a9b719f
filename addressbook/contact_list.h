// The list of everyone in the address book: a row per contact with its Name, Mobile (or Home
// Phone when it has no mobile), E-mail and Company, sorted by family name or by Name, and
// filtered by what the user types, which may stand in any of the contact's texts, letter case
// and accents not counting. Read once; the filter and the order work on what was read.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "addressbook/address_table.h"

struct ContactRow {
  std::string name;
  std::string phone;
  std::string email;
  std::string company;
};

enum class ContactOrder { kFamilyName, kName };

// The family name a contact is sorted under: the family part of its imported card, else the
// last word of its Name.
std::string_view FamilyNameOf(const AddressRecord& record);

class ContactList {
 public:
  // One contact more.
  void Add(const AddressRecord& record);
  // Every contact of the address book of the engine's folder: kDone, or kFailed with messages.
  AddressResult Load(TableEngine& engine);

  void SetOrder(ContactOrder order);
  ContactOrder Order() const { return order_; }
  // Keeps the rows one of whose texts holds the text; the empty text keeps them all.
  void SetFilter(std::string_view text);
  const std::string& Filter() const { return filter_; }

  // The rows kept, in the order chosen.
  std::size_t Count() const { return shown_.size(); }
  const ContactRow& Row(std::size_t index) const { return rows_[shown_[index]]; }

 private:
  struct Keys {
    std::string family;    // folded
    std::string name;      // folded
    std::string anyField;  // every text of the contact folded, kept apart by a line feed
  };

  void Take(const AddressRecord& record);
  // The orders are made again when next needed; the filter is applied afresh.
  void Resort();
  const std::vector<std::uint32_t>& Sorted();
  void Refilter(bool withinShown);

  std::vector<ContactRow> rows_;
  std::vector<Keys> keys_;
  std::vector<std::uint32_t> byFamily_;
  std::vector<std::uint32_t> byName_;
  std::vector<std::uint32_t> shown_;
  ContactOrder order_ = ContactOrder::kFamilyName;
  std::string filter_;
  std::string foldedFilter_;
};
