// Texts going in and out of iCalendar files are UTF-8 (RFC 5545 3.1.4): bytes that are not are
// replaced, each by U+FFFD, rather than carried into the tables or into another program.
#pragma once

#include <string>
#include <string_view>

// The text with every byte that is no part of a UTF-8 character replaced by U+FFFD; repaired
// tells whether there was one.
std::string ValidUtf8(std::string_view text, bool& repaired);
