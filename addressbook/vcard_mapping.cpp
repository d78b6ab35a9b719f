#include "addressbook/vcard_mapping.h"

#include <QByteArrayView>
#include <QString>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>

#include "addressbook/address_table.h"
#include "addressbook/birthday.h"
#include "addressbook/vcard_text.h"
#include "platform/tables/text_width.h"

namespace {

// Properties about the card itself rather than the person: never counted as left out.
bool IsAboutTheCard(std::string_view name) {
  static constexpr std::array<std::string_view, 9> kNames = {
      "VERSION", "PRODID", "REV", "UID", "CLIENTPIDMAP", "PROFILE", "NAME", "SOURCE", "KIND"};
  return std::find(kNames.begin(), kNames.end(), name) != kNames.end();
}

bool IsMultiLine(AddressField field) {
  return field == AddressField::kAddress || field == AddressField::kNotes;
}

// Line breaks as the table keeps them (CR LF), or a space in a one-line field; other control
// characters but the tab are dropped.
std::string CleanText(std::string_view text, bool multiLine) {
  std::string clean;
  clean.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      clean += multiLine ? "\r\n" : " ";
    } else if ((static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) || c == '\t') {
      clean += c;
    }
  }
  return clean;
}

std::string JoinedNonEmpty(const std::vector<std::string>& parts, std::string_view separator) {
  std::string joined;
  for (const std::string& part : parts) {
    if (part.empty()) continue;
    if (!joined.empty()) joined += separator;
    joined += part;
  }
  return joined;
}

// The items of one component of a structured value, unescaped. Version 2.1 has no lists.
std::vector<std::string> Items(std::string_view component, bool escaped) {
  std::vector<std::string> items;
  for (const std::string& item :
       escaped ? SplitValue(component, ',') : std::vector<std::string>{std::string(component)}) {
    items.push_back(UnescapeText(item, escaped));
  }
  return items;
}

std::vector<std::string> Components(std::string_view value, std::size_t count) {
  std::vector<std::string> components = SplitValue(value, ';');
  components.resize(std::max(components.size(), count));
  return components;
}

// N is family; given; additional; prefixes; suffixes: "Dr. Anna Maria Smith Jr.".
std::string NameOfN(std::string_view value, bool escaped) {
  const std::vector<std::string> parts = Components(value, 5);
  std::vector<std::string> ordered;
  for (const std::size_t i : {3, 1, 2, 0, 4}) {
    ordered.push_back(JoinedNonEmpty(Items(parts[i], escaped), " "));
  }
  return JoinedNonEmpty(ordered, " ");
}

std::string FamilyOfN(std::string_view value, bool escaped) {
  return JoinedNonEmpty(Items(Components(value, 5)[0], escaped), " ");
}

// ADR is post office box; extended; street; locality; region; postal code; country: each a
// line, with locality, region and code on one.
std::string AddressOfAdr(std::string_view value, bool escaped) {
  const std::vector<std::string> parts = Components(value, 7);
  std::vector<std::string> lines;
  for (const std::size_t i : {0, 1, 2}) {
    for (std::string& item : Items(parts[i], escaped)) lines.push_back(std::move(item));
  }
  std::vector<std::string> place;
  for (const std::size_t i : {3, 4, 5}) place.push_back(JoinedNonEmpty(Items(parts[i], escaped), " "));
  lines.push_back(JoinedNonEmpty(place, " "));
  lines.push_back(JoinedNonEmpty(Items(parts[6], escaped), " "));
  return JoinedNonEmpty(lines, "\n");
}

std::string CompanyOfOrg(std::string_view value, bool escaped) {
  std::vector<std::string> units;
  for (const std::string& part : SplitValue(value, ';')) units.push_back(UnescapeText(part, escaped));
  return JoinedNonEmpty(units, ", ");
}

bool IsTextValue(const VCardProperty& property) {
  const VCardParameter* value = property.Parameter("VALUE");
  return value && !value->values.empty() &&
         QByteArrayView(value->values.front()).compare("text", Qt::CaseInsensitive) == 0;
}

// A number as text, or as the "tel:" URI of 4.0, whose ";ext=" becomes " ext. ". A value
// marked as text is taken as it is, so a number written as "tel:..." text comes back so.
std::string PhoneOfTel(const VCardProperty& tel, bool escaped) {
  std::string phone = UnescapeText(tel.value, escaped);
  if (!IsTextValue(tel) && phone.size() >= 4 &&
      QByteArrayView(phone.data(), 4).compare("tel:", Qt::CaseInsensitive) == 0) {
    phone.erase(0, 4);
    const std::size_t extension = phone.find(";ext=");
    if (extension != std::string::npos) phone.replace(extension, 5, " ext. ");
  }
  return phone;
}

bool IsMobile(const VCardProperty& tel) { return tel.HasType("cell") || tel.HasType("mobile"); }

std::optional<AddressField> PhoneFieldOfTypes(const VCardProperty& tel) {
  if (tel.HasType("fax")) return AddressField::kFaxPhone;
  if (tel.HasType("work")) return AddressField::kWorkPhone;
  if (tel.HasType("home")) return AddressField::kHomePhone;
  return std::nullopt;
}

// Fills the record's fields, each once; what finds its field taken is counted.
class CardFields {
 public:
  explicit CardFields(MappedCard& mapped) : mapped_(mapped) {}

  void Take(AddressField field, std::string text) { Take(mapped_.record[field], std::move(text)); }

  void Take(std::string& slot, std::string text) {
    if (text.empty()) return;
    if (slot.empty()) {
      slot = std::move(text);
    } else {
      ++mapped_.leftOut;
    }
  }

 private:
  MappedCard& mapped_;
};

// A BDAY that is a date, in the book's form; Apple marks a year it did not know with
// X-APPLE-OMIT-YEAR.
std::optional<Birthday> BirthdayOfBday(const VCardProperty& bday) {
  if (IsTextValue(bday)) return std::nullopt;
  int yearLeftOut = 0;
  if (const VCardParameter* omit = bday.Parameter("X-APPLE-OMIT-YEAR");
      omit && !omit->values.empty()) {
    yearLeftOut = std::atoi(omit->values.front().c_str());
  }
  return BirthdayOfVCard(bday.value, yearLeftOut);
}

std::string ValidUtf8(std::string_view text) {
  if (QByteArrayView(text.data(), qsizetype(text.size())).isValidUtf8()) return std::string(text);
  const QByteArray valid = QString::fromUtf8(text.data(), qsizetype(text.size())).toUtf8();
  return std::string(valid.constData(), std::size_t(valid.size()));
}

}  // namespace

std::size_t AddressFieldLimit(AddressField field) {
  return std::min(kAddressFieldWidths[std::size_t(field) - 1], kAddressTextLimit);
}

bool CutToCharacters(std::string& text, std::size_t limit) {
  const std::size_t kept = LeadingCharacters(text, limit).size();
  if (kept == text.size()) return false;
  text.resize(kept);
  if (!text.empty() && text.back() == '\r') text.pop_back();
  return true;
}

MappedCard AddressOfCard(const VCard& card) {
  const bool escaped = card.Version() != "2.1";
  MappedCard mapped;
  CardFields fields(mapped);
  std::string fullName;
  std::string nameOfN;
  ContactMore& more = mapped.record.more;
  std::string label;
  bool hasAdr = false;
  std::vector<std::string> untypedPhones;
  std::vector<std::string> notes;
  for (const VCardProperty& property : card.properties) {
    const std::string& name = property.name;
    if (property.binary) {
      ++mapped.leftOut;
    } else if (name == "FN") {
      const std::string text = UnescapeText(property.value, escaped);
      if (fullName.empty()) {
        fullName = text;
      } else if (!text.empty()) {
        ++mapped.leftOut;
      }
    } else if (name == "N") {
      if (nameOfN.empty()) {
        nameOfN = NameOfN(property.value, escaped);
        more.familyName = FamilyOfN(property.value, escaped);
      }
    } else if (name == "ADR") {
      if (hasAdr) {
        ++mapped.leftOut;
      } else {
        fields.Take(AddressField::kAddress, AddressOfAdr(property.value, escaped));
        hasAdr = true;
      }
    } else if (name == "LABEL") {
      // The address once more, as printed on an envelope: wanted only when there is no ADR.
      if (label.empty()) label = UnescapeText(property.value, escaped);
    } else if (name == "ORG") {
      fields.Take(AddressField::kCompany, CompanyOfOrg(property.value, escaped));
    } else if (name == "TITLE") {
      fields.Take(AddressField::kTitle, UnescapeText(property.value, escaped));
    } else if (name == "TEL") {
      std::string phone = PhoneOfTel(property, escaped);
      if (IsMobile(property) && !property.HasType("fax")) {
        fields.Take(more.mobile, std::move(phone));
      } else if (const auto field = PhoneFieldOfTypes(property)) {
        fields.Take(*field, std::move(phone));
      } else if (!phone.empty()) {
        untypedPhones.push_back(std::move(phone));
      }
    } else if (name == "EMAIL") {
      std::string email = UnescapeText(property.value, escaped);
      fields.Take(mapped.record[AddressField::kEmail].empty() ? mapped.record[AddressField::kEmail]
                                                             : more.email2,
                  std::move(email));
    } else if (name == "BDAY") {
      if (const std::optional<Birthday> birthday = BirthdayOfBday(property)) {
        fields.Take(more.birthday, StoredBirthday(*birthday));
      } else {
        ++mapped.leftOut;
      }
    } else if (name == "NOTE") {
      notes.push_back(UnescapeText(property.value, escaped));
    } else if (!IsAboutTheCard(name)) {
      ++mapped.leftOut;
    }
  }
  for (std::string& phone : untypedPhones) fields.Take(AddressField::kHomePhone, std::move(phone));
  fields.Take(AddressField::kNotes, JoinedNonEmpty(notes, "\n"));
  if (!hasAdr) fields.Take(AddressField::kAddress, label);
  // A firm's card may name only its company (ORG, perhaps KIND:org): that is its Name.
  std::string name = fullName.empty() ? nameOfN : fullName;
  if (name.find_first_not_of(" \t") == std::string::npos) {
    name = mapped.record[AddressField::kCompany];
    more.familyName = name;  // a firm is listed under its whole name
  }
  fields.Take(AddressField::kName, std::move(name));

  for (int number = 1; number <= kAddressFieldCount; ++number) {
    const AddressField field = AddressField(number);
    std::string& text = mapped.record[field];
    text = CleanText(text, IsMultiLine(field));
    if (CutToCharacters(text, AddressFieldLimit(field))) mapped.cut = true;
  }
  for (const auto& [text, limit] : {std::pair{&more.mobile, kMobileWidth},
                                    std::pair{&more.email2, kEmail2Width},
                                    std::pair{&more.familyName, kAddressFieldWidths[0]}}) {
    *text = CleanText(*text, false);
    if (CutToCharacters(*text, limit)) mapped.cut = true;
  }
  mapped.hasName =
      mapped.record[AddressField::kName].find_first_not_of(" \t") != std::string::npos;
  return mapped;
}

std::string VCardOfAddress(const AddressRecord& record) {
  std::string card = "BEGIN:VCARD\r\nVERSION:4.0\r\n";
  const auto add = [&](std::string_view head, AddressField field, std::string_view before = "",
                       std::string_view after = "") {
    const std::string& text = record[field];
    if (text.empty()) return;
    card += FoldedLine(std::string(head) + ":" + std::string(before) +
                       EscapeText(ValidUtf8(text)) + std::string(after));
  };
  add("FN", AddressField::kName);
  add("ORG", AddressField::kCompany);
  add("TITLE", AddressField::kTitle);
  // The address is free text: all of it, with its line breaks, goes into the street part.
  add("ADR", AddressField::kAddress, ";;", ";;;;");
  const auto addMore = [&](std::string_view head, const std::string& text) {
    if (!text.empty()) card += FoldedLine(std::string(head) + ":" + EscapeText(ValidUtf8(text)));
  };
  const ContactMore& more = record.more;
  // The family part alone, so that a card read back is listed under the same family name.
  if (!more.familyName.empty()) {
    card += FoldedLine("N:" + EscapeText(ValidUtf8(more.familyName)) + ";;;;");
  }
  addMore("TEL;VALUE=text;TYPE=cell", more.mobile);
  add("TEL;VALUE=text;TYPE=home", AddressField::kHomePhone);
  add("TEL;VALUE=text;TYPE=work", AddressField::kWorkPhone);
  add("TEL;VALUE=text;TYPE=fax", AddressField::kFaxPhone);
  add("EMAIL", AddressField::kEmail);
  addMore("EMAIL", more.email2);
  if (const std::optional<Birthday> birthday = ParseBirthday(more.birthday)) {
    card += "BDAY:" + VCardBirthday(*birthday) + "\r\n";
  }
  add("NOTE", AddressField::kNotes);
  card += "END:VCARD\r\n";
  return card;
}
