#include "platform/system/directory_listing.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <utility>

#include "platform/system/name_order.h"

namespace fs = std::filesystem;

namespace {

bool MatchFrom(const std::string& name, std::size_t n, const std::string& pattern, std::size_t p) {
  while (p < pattern.size()) {
    if (pattern[p] == '*') {
      for (std::size_t k = n; k <= name.size(); ++k) {
        if (MatchFrom(name, k, pattern, p + 1)) return true;
      }
      return false;
    }
    if (n >= name.size()) return false;
    if (pattern[p] != '?' && std::tolower(static_cast<unsigned char>(pattern[p])) !=
                                 std::tolower(static_cast<unsigned char>(name[n]))) {
      return false;
    }
    ++n;
    ++p;
  }
  return n == name.size();
}

}  // namespace

bool MatchesPattern(const std::string& name, const std::string& pattern) {
  return MatchFrom(name, 0, pattern, 0);
}

std::vector<std::string> ListOrdinaryFiles(const std::string& pattern) {
  const auto slash = pattern.rfind('/');
  const std::string directory =
      slash == std::string::npos ? "." : (slash == 0 ? "/" : pattern.substr(0, slash));
  const std::string filePattern = slash == std::string::npos ? pattern : pattern.substr(slash + 1);
  std::vector<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(directory, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.empty() || name.front() == '.') continue;
    if (!MatchesPattern(name, filePattern)) continue;
    std::error_code statError;
    const fs::file_status status = fs::status(it->path(), statError);
    if (statError || !fs::is_regular_file(status)) continue;
    names.push_back(name);
  }
  return names;
}

std::vector<std::string> ListDirectoryEntries(const std::string& directory) {
  std::vector<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(directory, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.empty() || name.front() == '.') continue;
    std::error_code statError;
    if (fs::is_directory(it->path(), statError)) names.push_back("[" + name + "]");
  }
  SortWithoutCase(names);
  if (fs::weakly_canonical(directory, ec) != fs::path("/")) names.insert(names.begin(), "[..]");
  return names;
}

void SortWithoutCase(std::vector<std::string>& names) {
  // Each name is decoded once, not at every comparison.
  std::vector<std::pair<QString, std::string>> keyed;
  keyed.reserve(names.size());
  for (auto& name : names) keyed.emplace_back(DisplayName(name), std::move(name));
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
    return CompareNames(a.first, b.first) < 0;
  });
  for (std::size_t i = 0; i < names.size(); ++i) names[i] = std::move(keyed[i].second);
}
