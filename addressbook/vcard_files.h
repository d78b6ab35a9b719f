// vCard files on disk, for the import and export commands: reading one whole, writing one in
// place of the old only once it is complete, and the texts that tell the user the outcome.
#pragma once

#include <string>

// The file's bytes; the empty text, or what went wrong in words for the user.
std::string ReadVCardFile(const std::string& path, std::string& bytes);

// Writes the text as the file, replacing it atomically; the empty text, or what went wrong
// (the old file then stays as it was).
std::string WriteVCardFile(const std::string& path, const std::string& text);

std::string ExportSummary(int count, const std::string& path);
