#include "app/settings.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <filesystem>

#include "platform/system/profile_file.h"

namespace {
constexpr std::size_t kNumberBufferSize = 10;
constexpr std::size_t kLongestValue = 4096;

void ReadNumber(const std::string& settingsPath, const char* key, std::int16_t& value) {
  const std::string current = std::to_string(value);
  const std::string text =
      GetPrivateProfileString(kSettingsSection, key, current, kNumberBufferSize, settingsPath);
  int number = 0;
  // The value is 16 bits wide; a larger number keeps its low 16 bits, as the store did.
  if (ScanDecimal(text, number)) value = static_cast<std::int16_t>(number);
}
}  // namespace

std::optional<std::string> CurrentDirectoryText() {
  std::error_code ec;
  std::string dir = std::filesystem::current_path(ec).string();
  if (ec || dir.empty()) return std::nullopt;
  if (dir.back() != '/') dir += '/';
  return dir;
}

bool ScanDecimal(const std::string& text, int& value) {
  std::size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i >= text.size() || !std::isdigit(static_cast<unsigned char>(text[i]))) return false;
  long long number = 0;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
    number = std::min<long long>(number * 10 + (text[i] - '0'), INT_MAX + 1LL);
  }
  if (negative) number = -number;
  value = static_cast<int>(std::clamp<long long>(number, INT_MIN, INT_MAX));
  return true;
}

void ReadSettings(const std::string& settingsPath, Settings& settings) {
  // A directory that does not fit the path buffer is not taken: cut, it would name another one.
  std::string dir = GetPrivateProfileString(kSettingsSection, "dir", settings.photoDirectory,
                                            kLongestValue, settingsPath);
  settings.directoryRefused = dir.size() >= kPathBufferSize;
  if (!settings.directoryRefused) settings.photoDirectory = std::move(dir);
  ReadNumber(settingsPath, "style", settings.style);
  ReadNumber(settingsPath, "format", settings.format);
}

void WriteSettings(const std::string& settingsPath, const Settings& settings) {
  if (!settings.directoryRefused) {
    WritePrivateProfileString(kSettingsSection, "dir", settings.photoDirectory, settingsPath);
  }
  WritePrivateProfileString(kSettingsSection, "style", std::to_string(settings.style), settingsPath);
  WritePrivateProfileString(kSettingsSection, "format", std::to_string(settings.format),
                            settingsPath);
}
