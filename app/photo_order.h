// The order photos are shown in: the photo files of a folder and its subfolders, and a new
// random order for every pass through them.
#pragma once

#include <cstddef>
#include <random>
#include <string>
#include <vector>

// The photo files (by the kind their names tell) of root and of every folder below it, as
// paths relative to root ("trip/day1.jpg"), sorted without regard to case. root "" is the
// current folder. Hidden files and folders (a name starting with ".") are left out, and so are
// links to folders, which could lead back up the tree; a path longer than longestName
// characters is skipped, as it would not fit the program's path buffer. Unreadable folders are
// passed over.
std::vector<std::string> ListPhotoTree(const std::string& root, std::size_t longestName);

// The longest name under photoDirectory whose full path still fits the path buffer.
std::size_t LongestPhotoName(const std::string& photoDirectory);

// Puts names into a new random order for the next pass; when there is more than one, the
// photo shown last (lastShown) does not come first, so no photo shows twice in a row.
// lastShown is taken by value, as callers pass an element of names itself.
void ShufflePass(std::vector<std::string>& names, std::mt19937& random, std::string lastShown);
