// Texts cut to the fixed buffers they travel in.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The first maxCharacters characters of text at most, never ending inside a character.
std::string CutText(std::string_view text, std::size_t maxCharacters);
