#include "app/settings.h"

#include <QTemporaryDir>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/system/file_replacement.h"
#include "platform/system/profile_file.h"

namespace {

constexpr std::size_t kValueBufferSize = 10;
constexpr std::size_t kLongestValue = 4096;

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

constexpr SettingKey kKeys[] = {
    {kSettingsSection, "dir", KeyForm::Folder},
    {kSettingsSection, "style", KeyForm::Number, 0, 0, nullptr, nullptr,
     [](const Settings& s) { return NumberOf(s.style); },
     [](Settings& s, int n) { s.style = LayoutStyleNumbered(n); }},
    {kSettingsSection, "format", KeyForm::Number, 0, 0, nullptr, nullptr,
     [](const Settings& s) { return NumberOf(s.format); },
     [](Settings& s, int n) { s.format = PhotoFormatNumbered(n); }},
    {kSettingsSection, "fullscreen", KeyForm::Flag, 0, 0, nullptr, nullptr,
     [](const Settings& s) { return int(s.desktop.fullScreen); },
     [](Settings& s, int n) { s.desktop.fullScreen = n != 0; }},
    {kSettingsSection, "order", KeyForm::Word, 0, 0, "shuffle", "sorted",
     [](const Settings& s) { return int(s.desktop.shuffle); },
     [](Settings& s, int n) { s.desktop.shuffle = n != 0; }},
    {kSettingsSection, "subfolders", KeyForm::Flag, 0, 0, nullptr, nullptr,
     [](const Settings& s) { return int(s.desktop.subfolders); },
     [](Settings& s, int n) { s.desktop.subfolders = n != 0; }},
    {kCalendarSection, "weekstart", KeyForm::Choice, 0, 1, nullptr, nullptr,
     [](const Settings& s) { return s.desktop.weekStart; },
     [](Settings& s, int n) { s.desktop.weekStart = n; }},
    {kCalendarSection, "weeknumbers", KeyForm::Flag, 0, 0, nullptr, nullptr,
     [](const Settings& s) { return int(s.desktop.weekNumbers); },
     [](Settings& s, int n) { s.desktop.weekNumbers = n != 0; }, nullptr, true},
    {kSettingsSection, "orientation", KeyForm::Flag, 0, 0, nullptr, nullptr,
     [](const Settings& s) { return int(s.photo.upright); },
     [](Settings& s, int n) { s.photo.upright = n != 0; }},
    {kSettingsSection, "colour", KeyForm::Word, 0, 0, "full", "palette",
     [](const Settings& s) { return int(s.photo.fullColour); },
     [](Settings& s, int n) { s.photo.fullColour = n != 0; }},
    {kSettingsSection, "scaling", KeyForm::Word, 0, 0, "smooth", "fast",
     [](const Settings& s) { return int(s.photo.smoothScaling); },
     [](Settings& s, int n) { s.photo.smoothScaling = n != 0; }},
    {kSettingsSection, "proportions", KeyForm::Word, 0, 0, "keep", "stretch",
     [](const Settings& s) { return int(s.photo.keepProportions); },
     [](Settings& s, int n) { s.photo.keepProportions = n != 0; }},
    {kSyncSection, "server", KeyForm::Text, 0, 0, nullptr, nullptr, nullptr, nullptr,
     &SyncSettings::server},
    {kSyncSection, "user", KeyForm::Text, 0, 0, nullptr, nullptr, nullptr, nullptr,
     &SyncSettings::user},
    {kSyncSection, "calendar", KeyForm::Text, 0, 0, nullptr, nullptr, nullptr, nullptr,
     &SyncSettings::calendar},
    {kSyncSection, "addressbook", KeyForm::Text, 0, 0, nullptr, nullptr, nullptr, nullptr,
     &SyncSettings::addressbook},
    {kSyncSection, "interval", KeyForm::Text, 0, 0, nullptr, nullptr, nullptr, nullptr,
     &SyncSettings::interval},
    {kSyncSection, "certificate", KeyForm::Text, 0, 0, nullptr, nullptr, nullptr, nullptr,
     &SyncSettings::certificate},
};

// The text a key is written with.
std::string TextOf(const SettingKey& key, const Settings& settings) {
  switch (key.form) {
    case KeyForm::Folder: return settings.photoDirectory;
    case KeyForm::Text: return settings.sync.*key.text;
    case KeyForm::Flag: return key.get(settings) != 0 ? "1" : "0";
    case KeyForm::Word: return key.get(settings) != 0 ? key.on : key.off;
    case KeyForm::Number:
    case KeyForm::Choice: break;
  }
  return std::to_string(key.get(settings));
}

void ReadKey(const SettingKey& key, const std::string& path, Settings& settings) {
  const std::string current = TextOf(key, settings);
  if (key.form == KeyForm::Folder) {
    // A directory that does not fit the path buffer is not taken: cut, it would name another one.
    std::string dir = GetPrivateProfileString(key.section, key.key, current, kLongestValue, path);
    settings.directoryRefused = dir.size() >= kPathBufferSize;
    if (!settings.directoryRefused) settings.photoDirectory = std::move(dir);
    return;
  }
  if (key.form == KeyForm::Text) {
    settings.sync.*key.text =
        GetPrivateProfileString(key.section, key.key, current, kLongestValue, path);
    return;
  }
  const std::string text =
      GetPrivateProfileString(key.section, key.key, current, kValueBufferSize, path);
  if (key.form == KeyForm::Word) {
    key.set(settings, EqualsIgnoringCase(text, key.on));
    return;
  }
  int number = 0;
  if (!ScanDecimal(text, number)) return;
  if (key.form == KeyForm::Choice && (number < key.low || number > key.high)) {
    number = key.get(Settings{});
  }
  key.set(settings, number);
}

// The file's bytes; false when it is there but cannot be read (a missing file has none).
bool ReadBytes(const std::string& path, std::string& bytes) {
  errno = 0;
  std::ifstream in(path, std::ios::binary);
  if (!in) return errno == ENOENT;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

}  // namespace

std::span<const SettingKey> SettingKeys() { return kKeys; }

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

std::string PhotoFolderOf(const std::string& photoDirectory) {
  if (photoDirectory.empty() || photoDirectory.back() == '/') return photoDirectory;
  return photoDirectory + '/';
}

void ReadSettings(const std::string& settingsPath, Settings& settings) {
  for (const SettingKey& key : kKeys) ReadKey(key, settingsPath, settings);
}

Settings ReadFolderSettings(const std::string& folder) {
  Settings settings;
  ReadSettings(PhotoFolderOf(folder) + kSettingsFileName, settings);
  return settings;
}

bool WriteSettings(const std::string& settingsPath, const Settings& settings) {
  // The keys are set one by one in a scratch copy, so that the file itself is replaced once:
  // entirely old or entirely new, whatever happens on the way.
  std::string bytes;
  if (!ReadBytes(settingsPath, bytes)) return false;
  const QTemporaryDir scratch;
  if (!scratch.isValid()) return false;
  const std::string copy = scratch.filePath(QStringLiteral("settings.ini")).toStdString();
  if (!bytes.empty() && !ReplaceFileContents(copy, bytes)) return false;
  for (const SettingKey& key : kKeys) {
    if (key.form == KeyForm::Folder && settings.directoryRefused) continue;
    // A folder without an account keeps a file without the account's keys.
    if (key.form == KeyForm::Text && settings.sync.*key.text == "" &&
        GetPrivateProfileString(key.section, key.key, "\n", kLongestValue, copy) == "\n") {
      continue;
    }
    if (key.addedWhenOn && key.get(settings) == 0 &&
        GetPrivateProfileString(key.section, key.key, "\n", kLongestValue, copy) == "\n") {
      continue;
    }
    if (!WritePrivateProfileString(key.section, key.key, TextOf(key, settings), copy)) {
      return false;
    }
  }
  std::string written;
  return ReadBytes(copy, written) && ReplaceFileContents(settingsPath, written);
}
