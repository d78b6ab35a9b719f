#include "platform/system/profile_file.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <fstream>
#include <optional>
#include <sstream>
#include <vector>

#include "platform/system/file_replacement.h"

namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
           return std::tolower(x) == std::tolower(y);
         });
}

// The section name of a "[name]" line, if the line is one.
std::optional<std::string_view> SectionOf(std::string_view line) {
  line = Trim(line);
  if (line.size() < 2 || line.front() != '[') return std::nullopt;
  const auto close = line.find(']');
  if (close == std::string_view::npos) return std::nullopt;
  return Trim(line.substr(1, close - 1));
}

// The key of a "key=value" line and its value, if the line is one (comments are not).
std::optional<std::pair<std::string_view, std::string_view>> EntryOf(std::string_view line) {
  const auto trimmed = Trim(line);
  if (trimmed.empty() || trimmed.front() == ';') return std::nullopt;
  const auto eq = line.find('=');
  if (eq == std::string_view::npos) return std::nullopt;
  return std::make_pair(Trim(line.substr(0, eq)), Trim(line.substr(eq + 1)));
}

// The file's lines without their line ends; readable is false when the file exists but could
// not be read in full (a missing file reads as no lines).
std::vector<std::string> ReadLines(const std::string& path, bool& readable) {
  std::vector<std::string> lines;
  errno = 0;
  std::ifstream in(path, std::ios::binary);
  readable = bool(in) || errno == ENOENT;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
  }
  if (in.bad()) readable = false;
  return lines;
}

// Whether the names and value can be written as one line that reads back as they are: no line
// break anywhere, no "=" in the key and no "]" in the section.
bool WritableEntry(std::string_view section, std::string_view key, std::string_view value) {
  const auto breaksLine = [](std::string_view s) {
    return s.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
  };
  return !breaksLine(section) && !breaksLine(key) && !breaksLine(value) &&
         key.find('=') == std::string_view::npos && section.find(']') == std::string_view::npos;
}

}  // namespace

std::string GetPrivateProfileString(std::string_view section, std::string_view key,
                                    std::string_view defaultValue, std::size_t size,
                                    const std::string& path) {
  auto fit = [size](std::string_view s) {
    return std::string(s.substr(0, size == 0 ? 0 : std::min(s.size(), size - 1)));
  };
  bool readable = false;
  const auto lines = ReadLines(path, readable);
  bool inSection = false;
  for (const auto& line : lines) {
    if (auto name = SectionOf(line)) {
      inSection = EqualNoCase(*name, section);
      continue;
    }
    if (!inSection) continue;
    if (auto entry = EntryOf(line); entry && EqualNoCase(entry->first, key)) {
      return fit(entry->second);
    }
  }
  return fit(defaultValue);
}

bool WritePrivateProfileString(std::string_view section, std::string_view key,
                               std::string_view value, const std::string& path) {
  if (!WritableEntry(section, key, value)) return false;
  bool readable = false;
  auto lines = ReadLines(path, readable);
  // A file that is there but cannot be read would be replaced by the one entry alone.
  if (!readable) return false;
  const std::string entryLine = std::string(key) + "=" + std::string(value);

  // Find the section; within it replace the key or add it after the section's last entry.
  std::optional<std::size_t> sectionLine;
  std::size_t insertAt = lines.size();
  bool done = false;
  for (std::size_t i = 0; i < lines.size() && !done; ++i) {
    if (auto name = SectionOf(lines[i])) {
      if (sectionLine) break;
      if (EqualNoCase(*name, section)) {
        sectionLine = i;
        insertAt = i + 1;
      }
      continue;
    }
    if (!sectionLine) continue;
    if (auto entry = EntryOf(lines[i])) {
      if (EqualNoCase(entry->first, key)) {
        lines[i] = entryLine;
        done = true;
      } else {
        insertAt = i + 1;
      }
    }
  }
  if (!done) {
    if (sectionLine) {
      lines.insert(lines.begin() + std::ptrdiff_t(insertAt), entryLine);
    } else {
      lines.push_back("[" + std::string(section) + "]");
      lines.push_back(entryLine);
    }
  }

  std::string text;
  for (const auto& line : lines) text += line + "\r\n";
  return ReplaceFileContents(path, text);
}
