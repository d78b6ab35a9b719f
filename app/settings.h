// The settings file solven.ini: the photo directory, the layout style and the photo format,
// read once at set-up and written back when the main window closes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

inline constexpr const char* kSettingsFileName = "solven.ini";
inline constexpr const char* kSettingsSection = "PHOTO";
inline constexpr std::size_t kPathBufferSize = 80;  // characters, terminator included

struct Settings {
  std::string photoDirectory;  // a prefix for file names; empty lists the current directory
  std::int16_t style = 2;
  std::int16_t format = 1;
  // The stored directory did not fit the path buffer and was not taken; writing leaves it in the
  // file as it is, so the user's setting is not lost.
  bool directoryRefused = false;
};

// The current directory, always ending in "/"; nothing when it cannot be read (it was removed).
std::optional<std::string> CurrentDirectoryText();

// Converts the leading decimal number of text as "%d" does (blanks skipped, optional sign);
// false when the text holds no number.
bool ScanDecimal(const std::string& text, int& value);

// Reads the three settings of the file at settingsPath; what is missing keeps settings' value, and
// a directory too long for the path buffer is refused.
void ReadSettings(const std::string& settingsPath, Settings& settings);

// Writes the three settings (the directory only when it was not refused); a failed write is not
// reported.
void WriteSettings(const std::string& settingsPath, const Settings& settings);
