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

// The only characters beyond ASCII that Qt's case folding makes ASCII letters: the long s
// (U+017F, to "s") and the Kelvin sign (U+212A, to "k"), found by trying every code point.
bool HasCharacterFoldingToAscii(std::string_view text) {
  return text.find("\xC5\xBF") != std::string_view::npos ||
         text.find("\xE2\x84\xAA") != std::string_view::npos;
}

}  // namespace

bool ContainsIgnoringCase(std::string_view text, std::string_view part) {
  // An ASCII part matches exactly where its bytes do, without regard to case: in UTF-8 no byte
  // of another character is ASCII, and no other character folds to ASCII but the two above.
  if (IsAscii(part)) {
    if (ContainsAscii(text, part)) return true;
    if (!HasCharacterFoldingToAscii(text)) return false;
  }
  return QString::fromUtf8(text.data(), qsizetype(text.size()))
      .contains(QString::fromUtf8(part.data(), qsizetype(part.size())), Qt::CaseInsensitive);
}
