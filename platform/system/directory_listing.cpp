/*
 * Matches names against wildcards and builds the two kinds of directory list. ListOrdinaryFiles
 * splits its pattern at the last slash and tests each visible name with MatchesPattern before
 * asking the file system what the entry is. ListDirectoryEntries brackets the subdirectories and
 * hands them to SortWithoutCase. Neither reports an error: a directory that cannot be read yields
 * whatever was gathered until then.
 */
#include "platform/system/directory_listing.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <utility>

#include "platform/system/name_order.h"

namespace fs = std::filesystem;

namespace {

// Matches the rest of name from n against the rest of pattern from p, trying every length for a
// star: "a.jpg" with "*.jpg" fails at k = 0 and succeeds at k = 1.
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
    // Separate from ec, so that one entry whose status cannot be read is skipped without ending
    // the loop.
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
  // Inserted after the sort so that it stays first; resolving the path recognises the root in
  // "/usr/.." too.
  if (fs::weakly_canonical(directory, ec) != fs::path("/")) names.insert(names.begin(), "[..]");
  return names;
}

void SortWithoutCase(std::vector<std::string>& names) {
  // Each name's sort key is made once, not at every comparison, and the sort moves only
  // indices: the keys and the names stay where they are until the order is known.
  std::vector<QCollatorSortKey> keys;
  keys.reserve(names.size());
  for (const auto& name : names) keys.push_back(NameSortKey(DisplayName(name)));
  std::vector<std::uint32_t> order(names.size());
  for (std::uint32_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&keys](std::uint32_t a, std::uint32_t b) {
    const int byKey = keys[a].compare(keys[b]);
    return byKey != 0 ? byKey < 0 : a < b;  // equal names keep their order
  });
  std::vector<std::string> sorted;
  sorted.reserve(names.size());
  // Each index occurs once in order, so no name is moved twice.
  for (const std::uint32_t i : order) sorted.push_back(std::move(names[i]));
  names = std::move(sorted);
}
