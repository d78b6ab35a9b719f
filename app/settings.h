// The settings file solven.ini: every setting the program keeps between runs, described by one
// table of keys (section, key, the form of its value, the numbers it takes), read once at set-up
// into a Settings value and written back once when the main window closes, in one replacement
// of the file.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "app/desktop_settings.h"
#include "app/display_modes.h"
#include "app/photo_settings.h"

inline constexpr const char* kSettingsFileName = "solven.ini";
inline constexpr const char* kSettingsSection = "PHOTO";
inline constexpr const char* kCalendarSection = "CALENDAR";
inline constexpr const char* kSyncSection = "SYNC";
inline constexpr std::size_t kPathBufferSize = 80;  // characters, terminator included

// The sync account of the folder: the server and the chosen collections' absolute addresses.
// The password is never a setting.
struct SyncSettings {
  std::string server;
  std::string user;
  std::string calendar;
  std::string addressbook;
  std::string interval;  // minutes between syncs as written; empty or 0: at start and on request
  // The hex SHA-256 fingerprint of a server certificate the user chose to trust.
  std::string certificate;
};

// A default Settings holds the default of every key.
struct Settings {
  // As the user wrote it, and written back so; PhotoFolderOf gives the folder it names.
  std::string photoDirectory;
  // The stored directory did not fit the path buffer and was not taken; writing leaves it in the
  // file as it is, so the user's setting is not lost.
  bool directoryRefused = false;
  LayoutStyle style = LayoutStyle::ClockAndCalendar;
  PhotoFormat format = PhotoFormat::Fit;
  DesktopSettings desktop;
  PhotoOptions photo = kDefaultPhotoOptions;
  SyncSettings sync;
};

// How a key's text becomes its setting.
enum class KeyForm {
  Folder,  // a folder name of at most 79 characters; a longer one is refused, never cut
  Number,  // "%d" text; any number is taken (16 bits wide)
  Flag,    // "%d" text; 0 is off, any other number on; written as 0 or 1
  Choice,  // "%d" text; a number outside low..high reads as the default
  Word,    // the on word (any letter case) is on, any other word off; written as on or off
  Text,    // a text taken as it stands; an empty one is not added to a file that lacks the key
};

struct SettingKey {
  const char* section;
  const char* key;
  KeyForm form;
  int low = 0;  // Choice: the numbers taken
  int high = 0;
  const char* on = nullptr;  // Word: the two words written
  const char* off = nullptr;
  // The setting as a number (a Flag or a Word: 0 or 1); unused for the Folder.
  int (*get)(const Settings&) = nullptr;
  void (*set)(Settings&, int) = nullptr;
  std::string SyncSettings::*text = nullptr;  // Text: the setting
  // A Flag beyond the classic keys: off, it is not added to a file that lacks the key.
  bool addedWhenOn = false;
};

// Every key, in the order a new file gets them.
std::span<const SettingKey> SettingKeys();

// The current directory, always ending in "/"; nothing when it cannot be read (it was removed).
std::optional<std::string> CurrentDirectoryText();

// Converts the leading decimal number of text as "%d" does (blanks skipped, optional sign);
// false when the text holds no number.
bool ScanDecimal(const std::string& text, int& value);

// The folder a "dir" setting names, as a prefix for file names: "" (the current folder) stays
// "", and a name without a trailing "/" means the folder of that name.
std::string PhotoFolderOf(const std::string& photoDirectory);

// Reads every key of the file at settingsPath; what is missing (or holds no number where one is
// needed) keeps settings' value.
void ReadSettings(const std::string& settingsPath, Settings& settings);

// The settings of the folder a program is started in ("" for the current one), as the main
// window reads them at set-up: defaults for what the file does not hold.
Settings ReadFolderSettings(const std::string& folder);

// Writes every key (the directory only when it was not refused), keeping the rest of the file,
// in one replacement of the file. False, with the file left as it was, when that failed.
bool WriteSettings(const std::string& settingsPath, const Settings& settings);
