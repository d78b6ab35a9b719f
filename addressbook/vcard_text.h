// The text values of vCard lines: their backslash escapes, the components of structured values
// (N, ADR, ORG), and folding long lines.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Parts of a value split at the separator (';' between components, ',' between list items)
// where no backslash escapes it; the escapes stay in the parts.
std::vector<std::string> SplitValue(std::string_view value, char separator);

// Undoes "\n" (and "\N") to a line break, "\\", "\,", "\;" and "\:". Other backslashes stay, as
// do all of them where the writer did not escape at all (version 2.1 only escapes ';').
std::string UnescapeText(std::string_view value, bool escaped = true);

// The text as a value of 4.0: backslash, comma and semicolon escaped, every line break "\n".
std::string EscapeText(std::string_view text);

// The content line ended by CR LF, folded so that no line exceeds 75 bytes and no UTF-8
// character is split.
std::string FoldedLine(std::string_view line);
