// Between vCards and address records. A card gives: FN (or, without one, N, or else ORG) the
// Name, the first ADR the Address (its parts a line each), ORG the Company, TITLE the Title, TEL
// by type (fax, cell the Mobile, work, home; the first of no such type the Home number when that
// is still free), the first EMAIL the Email and the second the second E-mail, BDAY (with or
// without its year) the Birthday, N's family part the family name the list sorts by, and every
// NOTE the Notes. What has no field (photos, further numbers and addresses) is left out and
// counted. Texts longer than their field are cut at a character boundary.
#pragma once

#include <string>
#include <string_view>

#include "addressbook/address_record.h"
#include "addressbook/vcard_reader.h"

struct MappedCard {
  AddressRecord record;
  bool hasName = false;  // false: the card gives no Name and cannot be stored
  bool cut = false;      // a text was longer than its field and was cut
  int leftOut = 0;       // properties that have no field
};

MappedCard AddressOfCard(const VCard& card);

// The most characters a field of the address table takes.
std::size_t AddressFieldLimit(AddressField field);

// The text cut to at most limit characters (UTF-8 code points); a cut that would split a CR LF
// pair drops its CR. true when anything was cut.
bool CutToCharacters(std::string& text, std::size_t limit);

// The record as one vCard 4.0, lines ended by CR LF and folded.
std::string VCardOfAddress(const AddressRecord& record);
