// The address book as a synced address book: its records keyed by Name, server cards stored
// through the vCard mapping, records written as vCard 4.0 with a UID.
#pragma once

#include "sync/local_collection.h"

class AddressStore;
struct AddressRecord;

class ContactCollection : public LocalCollection {
 public:
  explicit ContactCollection(AddressStore& store) : store_(store) {}

  bool List(std::map<std::string, LocalRecord>& records) override;
  std::string Stamp() override;
  StoredResource Store(const std::string& text, const TakenTest& taken) override;
  bool Remove(const std::vector<std::string>& keys) override;
  std::optional<std::string> Resource(const std::string& key, const std::string& serverText,
                                      bool moved) override;
  std::string NewUid(const std::string& key) override;
  bool BeginBatch() override;
  bool EndBatch(bool keep) override;
  const char* ContentType() const override { return "text/vcard; charset=utf-8"; }
  const char* Extension() const override { return ".vcf"; }
  bool IsCalendar() const override { return false; }

 private:
  // Makes the record whose Name is name current; false when there is none.
  bool Find(const std::string& name, AddressRecord* record);
  bool Walk(std::map<std::string, LocalRecord>& records);

  AddressStore& store_;
};
