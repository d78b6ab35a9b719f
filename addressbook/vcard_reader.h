// Reading vCard files as phones, mail programs and online address books write them: versions
// 2.1, 3.0 and 4.0 (RFC 6350), several cards a file, CR LF, CR CR LF or LF lines, folded lines,
// quoted-printable values with soft line breaks, charsets, UTF-8 or UTF-16 files with a byte
// order mark. Reading never fails as a whole: a card that cannot be read is handed on marked
// broken, and the cards after it are read as usual.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct VCardParameter {
  std::string name;  // upper case
  std::vector<std::string> values;
};

struct VCardProperty {
  std::string name;  // upper case, without its group ("item1.TEL" is "TEL")
  std::vector<VCardParameter> parameters;
  // UTF-8, with quoted-printable and the charset undone; the escapes of text values are kept,
  // since they tell where the components of a structured value end.
  std::string value;
  // Inline base64 data (a photo, a key): its value is not kept.
  bool binary = false;

  // Whether a TYPE parameter names the type, without regard to case.
  bool HasType(std::string_view type) const;
  const VCardParameter* Parameter(std::string_view name) const;
};

struct VCard {
  std::vector<VCardProperty> properties;
  // A line that is no property, or no END before the next BEGIN or the end of the file.
  bool broken = false;

  // The VERSION value, empty when there is none.
  std::string Version() const;
};

// Hands each card of the file to onCard, in file order, the broken ones too. Lines outside
// BEGIN:VCARD ... END:VCARD are passed over.
void ReadVCards(std::string_view bytes, const std::function<void(const VCard&)>& onCard);
