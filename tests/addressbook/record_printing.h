// Address records as test failures print them: each text that is not empty, by its field.
#pragma once

#include <ostream>

#include "addressbook/address_record.h"

inline void PrintTo(const AddressRecord& record, std::ostream* out) {
  static constexpr const char* kNames[] = {"Name", "Address", "Company", "Title", "Home",
                                           "Work", "Fax",     "Email",   "Notes"};
  const auto print = [out](const char* name, const std::string& text) {
    if (!text.empty()) *out << name << "=\"" << text << "\" ";
  };
  *out << "{";
  for (int i = 0; i < kAddressFieldCount; ++i) print(kNames[i], record.texts[std::size_t(i)]);
  print("Mobile", record.more.mobile);
  print("Birthday", record.more.birthday);
  print("Email2", record.more.email2);
  print("Family", record.more.familyName);
  *out << "}";
}
