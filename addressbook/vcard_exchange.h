// vCard files in and out of the address book: importing the cards of a file into the store and
// writing every record as a card.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "addressbook/address_table.h"

struct VCardImportResult {
  int added = 0;
  int skipped = 0;  // their Name is in the book already
  int cut = 0;      // added with a text cut to fit its field
  int refused = 0;  // unreadable, without a name, or not taken by the table
  int leftOut = 0;  // properties of added cards that have no field
  bool failed = false;  // the store failed: nothing was added
  std::vector<std::string> messages;  // the store's failure, for the user
};

// Adds the file's cards to the open store in one commit: all of them or, when the store fails,
// none. Cards whose Name is in the book already are skipped, never overwritten.
VCardImportResult ImportVCards(AddressStore& store, std::string_view bytes);

// What an import did, in a few lines for the user.
std::string ImportSummary(const VCardImportResult& result);

// Every record of the open store as vCard 4.0, in the order of the book; count is the number of
// cards. kDone, or kFailed with the store's messages. The current record moves.
AddressResult ExportVCards(AddressStore& store, std::string& text, int& count);
