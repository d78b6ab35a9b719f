// Directory listings in the manner of the old list boxes: the ordinary files matching a pattern,
// and the subdirectories of a directory as "[name]" entries.
#pragma once

#include <string>
#include <vector>

// Whether name matches a pattern of "*" and "?" without regard to case.
bool MatchesPattern(const std::string& name, const std::string& pattern);

// The names (without directory) of the ordinary files matching pattern, such as
// "/photos/*.jpg" or "*.bmp"; the directory part is relative to the current directory when it
// is not absolute. Ordinary files are regular files (links followed) that are not hidden (a name
// starting with "."); read-only ones are listed too, as a missing write permission is not a file
// attribute on this system. Unsorted.
std::vector<std::string> ListOrdinaryFiles(const std::string& pattern);

// "[..]" (except at the root) and "[name]" for each subdirectory of directory that is not
// hidden, sorted without regard to case.
std::vector<std::string> ListDirectoryEntries(const std::string& directory);

// Sorts names (file-name bytes) alphabetically without regard to letter case, as a sorted list
// box does (CompareNames); equal names keep their order.
void SortWithoutCase(std::vector<std::string>& names);
