// Texts between the address book's boxes and the address table. The table keeps line breaks as
// CR LF; the boxes show them as plain line breaks.
#pragma once

#include <string>
#include <string_view>

// The text a box gives for the table: a one-line box its first line, a multi-line box its whole
// text with CR LF breaks; cut to the table's 254 characters, never inside a character or a break.
std::string StoredTextOfBox(std::string_view boxText, bool multiLine);

// The text a box shows for a stored one: CR LF breaks (and lone CRs) become plain breaks.
std::string BoxTextOfStored(std::string_view stored, bool multiLine);
