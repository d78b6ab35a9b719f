// One address of the address book: nine texts in the order of the table's fields, and what the
// contact holds beyond them.
#pragma once

#include <array>
#include <cstddef>
#include <string>

// Field numbers of the table "rolodex", from 1, in table order.
enum class AddressField {
  kName = 1,
  kAddress = 2,
  kCompany = 3,
  kTitle = 4,
  kHomePhone = 5,
  kWorkPhone = 6,
  kFaxPhone = 7,
  kEmail = 8,
  kNotes = 9,
};

inline constexpr int kAddressFieldCount = 9;

// The width of each field of the table in characters, in field order.
inline constexpr std::array<std::size_t, kAddressFieldCount> kAddressFieldWidths = {
    80, 100, 25, 15, 35, 35, 35, 35, 255};

// Texts read from the table or a box hold at most this many characters (a 255-character buffer
// with its terminator).
inline constexpr std::size_t kAddressTextLimit = 254;

// What a contact holds beyond the nine fields, kept beside them in a table of its own keyed by
// the Name as "rolodex" is.
struct ContactMore {
  std::string mobile;
  std::string birthday;    // "YYYY-MM-DD", or "--MM-DD" when the year is not known
  std::string email2;
  std::string familyName;  // the family part of an imported card's N; empty: the Name's last word

  bool Empty() const {
    return mobile.empty() && birthday.empty() && email2.empty() && familyName.empty();
  }
  friend bool operator==(const ContactMore&, const ContactMore&) = default;
};

// The widths of the Mobile, Birthday and second E-mail texts in characters.
inline constexpr std::size_t kMobileWidth = 35;
inline constexpr std::size_t kBirthdayWidth = 10;
inline constexpr std::size_t kEmail2Width = 80;

struct AddressRecord {
  std::array<std::string, kAddressFieldCount> texts;
  ContactMore more;

  std::string& operator[](AddressField field) { return texts[std::size_t(field) - 1]; }
  const std::string& operator[](AddressField field) const { return texts[std::size_t(field) - 1]; }
  friend bool operator==(const AddressRecord&, const AddressRecord&) = default;
};
