// Texts folded for matching as people type: letter case and accents do not count ("Émile",
// "emile" and "EMILE" are one), so that a filter or a sort treats them alike.
#pragma once

#include <string>
#include <string_view>

// The UTF-8 text case-folded and without its combining marks (decomposed first, so that "é"
// loses its accent); ASCII is folded without leaving it.
std::string FoldedForMatch(std::string_view text);

// Appends the folded text to into, as FoldedForMatch would give it.
void AppendFolded(std::string_view text, std::string& into);
