/*
 * Converts text between the plain line breaks of a box and the CR LF of the table, where a
 * one-line box keeps just its first line.
 */
#include "addressbook/address_box_text.h"

#include "addressbook/address_record.h"
#include "platform/tables/text_cut.h"

std::string StoredTextOfBox(std::string_view boxText, bool multiLine) {
  std::string stored;
  if (!multiLine) {
    stored = boxText.substr(0, boxText.find('\n'));
    if (!stored.empty() && stored.back() == '\r') stored.pop_back();
  } else {
    for (const char c : boxText) {
      if (c == '\r') continue;
      // CRs were dropped above, so "a\nb" and "a\r\nb" both become "a\r\nb".
      if (c == '\n') stored += '\r';
      stored += c;
    }
  }
  stored = CutText(stored, kAddressTextLimit);
  // The cut may fall between CR and LF; the CR left over goes too.
  if (!stored.empty() && stored.back() == '\r') stored.pop_back();
  return stored;
}

std::string BoxTextOfStored(std::string_view stored, bool multiLine) {
  std::string text;
  for (std::size_t i = 0; i < stored.size(); ++i) {
    if (stored[i] != '\r') {
      text += stored[i];
    } else if (i + 1 >= stored.size() || stored[i + 1] != '\n') {
      text += '\n';
    }
  }
  if (!multiLine) text = text.substr(0, text.find('\n'));
  return text;
}
