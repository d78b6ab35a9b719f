/*
 * Maps the records of an AddressStore to synced resources and back, with the Name as key. Incoming
 * card text is parsed, mapped to a record and added. Outgoing records are written as vCard text,
 * with a UID line put in. SHA-1 digests of a record's fields tell whether it changed, one with the
 * Name and one without. The lookups and the walk move the store's current record, and Remove
 * depends on where Find leaves it.
 */
#include "sync/contact_collection.h"

#include <QCryptographicHash>
#include <QUuid>

#include "addressbook/address_changes.h"
#include "addressbook/address_table.h"
#include "addressbook/contact_more_table.h"
#include "addressbook/vcard_mapping.h"
#include "addressbook/vcard_reader.h"
#include "sync/table_stamp.h"

namespace {

// With its key (the Name) the record's digest, without it its content.
std::string Digest(const AddressRecord& record, bool withKey = true) {
  // A 0x1f byte after each text makes the field boundaries count. Without it the texts "ab", "c"
  // and "a", "bc" would feed the hash the same bytes.
  QCryptographicHash hash(QCryptographicHash::Sha1);
  for (const std::string& text : record.texts) {
    // The Name is picked out by its address, not its value, so another field that holds the same
    // text still enters the digest.
    if (!withKey && &text == &record[AddressField::kName]) {
      hash.addData(QByteArrayView("\x1f", 1));
      continue;
    }
    hash.addData(QByteArrayView(text.data(), qsizetype(text.size())));
    hash.addData(QByteArrayView("\x1f", 1));
  }
  return hash.result().toHex().toStdString();
}

// The card's UID, empty when it has none.
std::string UidOf(const std::string& text) {
  // The first UID with a value wins, also when the text holds several cards.
  std::string uid;
  ReadVCards(text, [&](const VCard& card) {
    for (const VCardProperty& property : card.properties) {
      if (uid.empty() && property.name == "UID") uid = property.value;
    }
  });
  return uid;
}

}  // namespace

bool ContactCollection::Find(const std::string& name, AddressRecord* record) {
  // A hit of the store's search counts only if the fetched record's Name equals name exactly.
  // Otherwise the search goes on after the current record. On success the match is left as the
  // store's current record, which Remove then deletes.
  SearchStart start = SearchStart::kFirstRecord;
  for (;;) {
    const AddressResult found = store_.FindAddressByName(name, start);
    if (found.outcome != AddressOutcome::kFound) return false;
    start = SearchStart::kAfterCurrent;
    const AddressResult current = store_.FetchCurrentAddress();
    if (current.Done() && current.record && (*current.record)[AddressField::kName] == name) {
      if (record) *record = *current.record;
      return true;
    }
  }
}

bool ContactCollection::List(std::map<std::string, LocalRecord>& records) {
  // Inside one transaction the walk takes the files' locks once, not at every record (a tenth
  // of the time at 10,000 cards); it changes nothing and is dropped. Where it cannot begin (a
  // writer holds the book), the walk goes without.
  const bool held = store_.BeginAddressChanges().Done();
  const bool listed = Walk(records);
  // The transaction is ended even when the walk failed, so a begun one does not stay open.
  if (held) store_.EndAddressChanges(false);
  return listed;
}

bool ContactCollection::Walk(std::map<std::string, LocalRecord>& records) {
  // Records that share a Name share one entry, and the last one walked stays.
  records.clear();
  AddressResult at = store_.GoFirstAddress();
  if (at.outcome == AddressOutcome::kEmpty) return true;
  while (at.Done()) {
    const AddressResult current = store_.FetchCurrentAddress();
    // One unreadable record fails the whole walk. What records holds by then is partial.
    if (!current.Done() || !current.record) return false;
    const std::string& name = (*current.record)[AddressField::kName];
    records[name] = {Digest(*current.record), name, Digest(*current.record, false)};
    at = store_.GoNextAddress();
  }
  // Running off the last record shows as kNoMove. Another outcome means the walk broke off, and it
  // must not pass for a full list.
  return at.outcome == AddressOutcome::kNoMove;
}

std::string ContactCollection::Stamp() {
  return TablesStamp({kAddressTableName, kContactMoreTableName}, AddressChangeCount());
}

StoredResource ContactCollection::Store(const std::string& text,
                                        const TakenTest& taken) {
  StoredResource stored;
  std::vector<VCard> cards;
  ReadVCards(text, [&](const VCard& card) { cards.push_back(card); });
  if (cards.empty() || cards.front().broken) {
    stored.whole = false;
    stored.refused.push_back("holds no card the address book can read");
    return stored;
  }
  // The first card alone is mapped and stored. A text with two cards can still be stored, but
  // whole is then false.
  const MappedCard mapped = AddressOfCard(cards.front());
  stored.name = mapped.record[AddressField::kName];
  stored.whole = cards.size() == 1 && !mapped.cut && mapped.leftOut == 0;
  if (mapped.cut) stored.refused.push_back("a text longer than its field: stored shortened");
  if (mapped.leftOut > 0) {
    stored.refused.push_back(std::to_string(mapped.leftOut) +
                             " details the address book has no field for");
  }
  // The Name is the key, so a card without one cannot be stored.
  if (!mapped.hasName) {
    stored.whole = false;
    stored.refused.push_back("a card without a name");
    return stored;
  }
  AddressRecord present;
  if (Find(stored.name, &present)) {
    // An identical record already in the book is adopted instead of added again, provided the
    // caller's taken test does not claim its name. An existing record of that name is not
    // overwritten here.
    if (present == mapped.record && !taken(stored.name)) {
      stored.keys = {stored.name};
      stored.digests = {Digest(present)};
      stored.contents = {Digest(present, false)};
      return stored;
    }
    stored.whole = false;
    stored.refused.push_back("another card of the name " + stored.name + " is in the book");
    return stored;
  }
  const AddressResult added = store_.AddAddressQuietly(mapped.record);
  // A refusal concerns this one card and is reported with it. Other unsuccessful outcomes set
  // failed, in a fresh result without name or remarks.
  if (added.outcome == AddressOutcome::kRefused) {
    stored.whole = false;
    stored.refused.push_back("the address book does not take the card of " + stored.name);
    return stored;
  }
  if (!added.Done()) return StoredResource{.failed = true};
  stored.keys = {stored.name};
  stored.digests = {Digest(mapped.record)};
  stored.contents = {Digest(mapped.record, false)};
  return stored;
}

bool ContactCollection::Remove(const std::vector<std::string>& keys) {
  for (const std::string& key : keys) {
    if (!Find(key, nullptr)) continue;  // gone already
    // Deletes the record Find has just made current, so nothing may move the store between the two
    // calls. The first failure stops the loop, with the earlier keys already deleted.
    if (!store_.DeleteCurrentAddress().Done()) return false;
  }
  return true;
}

// A renamed contact's card holds its new name whether it moved or not.
std::optional<std::string> ContactCollection::Resource(const std::string& key,
                                                       const std::string& serverText, bool) {
  AddressRecord record;
  if (!Find(key, &record)) return std::nullopt;
  // The UID in the server's text is preferred, because one derived from the key would change with
  // a rename.
  std::string uid = serverText.empty() ? std::string() : UidOf(serverText);
  if (uid.empty()) uid = NewUid(key);
  std::string card = VCardOfAddress(record);
  const std::string version = "VERSION:4.0\r\n";
  // The UID goes directly after the VERSION line. A card without exactly that line yields nothing.
  const std::size_t at = card.find(version);
  if (at == std::string::npos) return std::nullopt;
  card.insert(at + version.size(), "UID:" + uid + "\r\n");
  return card;
}

std::string ContactCollection::NewUid(const std::string& key) {
  // A version 5 UUID is a hash of namespace and name, so the same key gives the same UID on each
  // call. Changing this constant would change the UIDs derived from all keys.
  static const QUuid kNamespace("{6f1d3c52-4a0e-4b7e-9c55-2a8f0f5d9e11}");
  return QUuid::createUuidV5(kNamespace, QString::fromStdString(key))
      .toString(QUuid::WithoutBraces)
      .toStdString();
}

bool ContactCollection::BeginBatch() { return store_.BeginAddressChanges().Done(); }

// True means the changes were kept. With keep false the batch is still ended, but the result is
// false.
bool ContactCollection::EndBatch(bool keep) { return store_.EndAddressChanges(keep).Done() && keep; }
