// Reads and writes a profile file made of any bytes: whatever the file holds, reading never
// fails and a written entry of plain names reads back as written, the rest of the file kept.
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz/scratch_file.h"
#include "platform/system/profile_file.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

bool PlainName(std::string_view name) {
  if (name.empty()) return false;
  for (const char c : name)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
  return true;
}

bool SameNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

std::string ReadAll(const char* path) {
  std::string text;
  if (std::FILE* f = std::fopen(path, "rb")) {
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) text.append(buffer, n);
    std::fclose(f);
  }
  return text;
}

}  // namespace

// The input: section, key and value, each ended by a 0 byte, then the file's contents.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  std::string_view parts[3];
  for (auto& part : parts) {
    const auto end = rest.find('\0');
    if (end == std::string_view::npos) return 0;
    part = rest.substr(0, end);
    rest.remove_prefix(end + 1);
  }
  const auto [section, key, value] = parts;
  static const ScratchFile file(".ini");
  const char* path = file.Write(reinterpret_cast<const std::uint8_t*>(rest.data()), rest.size());

  const std::string other = GetPrivateProfileString("zzOther", "zzKey", "\x01", 256, path);
  const bool written = WritePrivateProfileString(section, key, value, path);
  if (!written) {
    Check(ReadAll(path) == rest);
    return 0;
  }
  // Lines are trimmed when read, and a first match counts: only plain names and a value
  // without edge blanks are sure to read back exactly.
  const bool plain = PlainName(section) && PlainName(key) && value.size() < 200 &&
                     value.find_first_of(" \t") != 0 &&
                     (value.empty() || (value.back() != ' ' && value.back() != '\t'));
  if (!plain) return 0;
  Check(GetPrivateProfileString(section, key, "\x01", 256, path) == value);
  if (!SameNoCase(section, "zzOther"))
    Check(GetPrivateProfileString("zzOther", "zzKey", "\x01", 256, path) == other);
  return 0;
}
