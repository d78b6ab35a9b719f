#include "addressbook/name_match.h"

#include <QString>

namespace {

bool IsAscii(std::string_view text) {
  for (const char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

bool ContainsAscii(std::string_view text, std::string_view part) {
  if (part.size() > text.size()) return false;
  for (std::size_t at = 0; at + part.size() <= text.size(); ++at) {
    std::size_t i = 0;
    while (i < part.size() && LowerAscii(text[at + i]) == LowerAscii(part[i])) ++i;
    if (i == part.size()) return true;
  }
  return false;
}

}  // namespace

bool ContainsIgnoringCase(std::string_view text, std::string_view part) {
  if (IsAscii(part) && IsAscii(text)) return ContainsAscii(text, part);
  return QString::fromUtf8(text.data(), qsizetype(text.size()))
      .contains(QString::fromUtf8(part.data(), qsizetype(part.size())), Qt::CaseInsensitive);
}
