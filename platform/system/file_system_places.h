// The places of the file system a user starts from, standing for the drives of the old desktop:
// the root, the home directory and the mounted volumes.
#pragma once

#include <string>
#include <vector>

// "/", the home directory and the directories mounted under /media, /run/media and /mnt (where
// they exist), each once, in that order.
std::vector<std::string> FileSystemPlaces();

// The place among places that holds directory: the longest one that is a prefix of it.
int PlaceOf(const std::vector<std::string>& places, const std::string& directory);

// Makes directory the process's current directory; false (and nothing changed) when it cannot
// be entered.
bool ChangeDirectory(const std::string& directory);
