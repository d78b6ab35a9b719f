// Private profile files: bracketed sections of key=value lines. Section and key names compare
// without regard to case; everything else in the file is kept as it was when a value is written.
#pragma once

#include <string>
#include <string_view>

// The value of key in section of the file at path, or defaultValue when the file, the section
// or the key is missing; cut to at most size - 1 characters, like a buffer of size characters.
std::string GetPrivateProfileString(std::string_view section, std::string_view key,
                                    std::string_view defaultValue, std::size_t size,
                                    const std::string& path);

// Sets key in section to value, creating the file, section or key as needed. The file is
// replaced atomically. Returns false, leaving the file exactly as it was, when it could not be
// read or written (a full disk among them), or when the entry cannot be one line: a line break
// in any of the three, "=" in the key or "]" in the section.
bool WritePrivateProfileString(std::string_view section, std::string_view key,
                               std::string_view value, const std::string& path);
