// Text widths as the table engine counts them. Texts are UTF-8, and a width ("A" and a number,
// or a buffer's length) is a number of characters, never of bytes. A byte that does not start
// a well-formed sequence counts as one character of its own, so any byte string has a width.
#pragma once

#include <cstddef>
#include <string_view>

// The number of characters of text.
std::size_t TextWidth(std::string_view text);

// The first maxCharacters characters of text (all of it when it is no wider); never ends
// inside a character.
std::string_view LeadingCharacters(std::string_view text, std::size_t maxCharacters);
