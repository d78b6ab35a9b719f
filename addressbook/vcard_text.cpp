/*
 * Turns text values into their escaped vCard form and back, and folds finished lines for writing.
 * A structured value is split first and its parts unescaped afterwards: done the other way round,
 * an escaped separator could no longer be told from a real one.
 */
#include "addressbook/vcard_text.h"

namespace {

constexpr std::size_t kFoldWidth = 75;

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

// An empty value gives one empty part, and a separator at the end gives an empty last part. With
// ';' the value "a\;b;c" gives "a\;b" and "c".
std::vector<std::string> SplitValue(std::string_view value, char separator) {
  std::vector<std::string> parts(1);
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '\\' && i + 1 < value.size()) {
      parts.back() += value.substr(i, 2);
      ++i;
    } else if (value[i] == separator) {
      parts.emplace_back();
    } else {
      parts.back() += value[i];
    }
  }
  return parts;
}

std::string UnescapeText(std::string_view value, bool escaped) {
  std::string text;
  text.reserve(value.size());
  for (std::size_t i = 0; i < value.size(); ++i) {
    const char next = i + 1 < value.size() ? value[i + 1] : '\0';
    // A backslash at the very end has nothing to escape and is kept.
    if (value[i] != '\\' || next == '\0') {
      text += value[i];
    } else if (escaped && (next == 'n' || next == 'N')) {
      text += '\n';
      ++i;
    } else if (next == ';' || (escaped && (next == '\\' || next == ',' || next == ':'))) {
      text += next;
      ++i;
    } else {
      text += value[i];
    }
  }
  return text;
}

std::string EscapeText(std::string_view text) {
  std::string value;
  value.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\\' || c == ',' || c == ';') {
      value += '\\';
      value += c;
    } else if (c == '\r' || c == '\n') {
      value += "\\n";
      // CR LF is one line break, so its LF is skipped; otherwise it would come out as two.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      value += c;
    }
  }
  return value;
}

std::string FoldedLine(std::string_view line) {
  std::string folded;
  folded.reserve(line.size() + line.size() / 64 * 3 + 2);
  // For 200 ASCII bytes the pieces are 75, 74 and 51 bytes long.
  std::size_t width = kFoldWidth;  // continuation lines spend one byte on their leading space
  while (line.size() > width) {
    std::size_t cut = width;
    while (cut > 0 && IsContinuationByte(line[cut])) --cut;
    folded += line.substr(0, cut);
    folded += "\r\n ";
    line.remove_prefix(cut);
    width = kFoldWidth - 1;
  }
  folded += line;
  folded += "\r\n";
  return folded;
}
