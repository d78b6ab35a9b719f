// The address book's search test: does a name contain the searched text anywhere, without
// regard to the case of letters.
#pragma once

#include <string_view>

// Both texts are UTF-8. ASCII texts are compared byte by byte; others through Qt's case
// folding, so "é" finds "É" as "m" finds "M".
bool ContainsIgnoringCase(std::string_view text, std::string_view part);
