// Texts cut to the fixed buffers they travel in.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The first maxBytes bytes of text at most, never ending inside a UTF-8 character.
std::string CutText(std::string_view text, std::size_t maxBytes);
