#include "app/photo_order.h"

#include <algorithm>
#include <filesystem>
#include <utility>

#include "app/settings.h"
#include "imaging/photo_kind.h"
#include "platform/system/directory_listing.h"

namespace fs = std::filesystem;

std::vector<std::string> ListPhotoTree(const std::string& root, std::size_t longestName) {
  std::vector<std::string> names;
  // Folders still to read: the path to open and the prefix of the names found there.
  std::vector<std::pair<fs::path, std::string>> folders{{root.empty() ? "." : root, ""}};
  while (!folders.empty()) {
    auto [folder, prefix] = std::move(folders.back());
    folders.pop_back();
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
      // The name is the text after the last "/": taking it as a path would split it anew.
      const std::string& full = it->path().native();
      const std::string_view name = std::string_view(full).substr(full.rfind('/') + 1);
      if (name.empty() || name.front() == '.') continue;
      std::string relative = prefix;
      relative += name;
      if (relative.size() > longestName) continue;
      std::error_code typeError;
      // The kind of entry comes with the listing; only links need a look at their target.
      if (!it->is_symlink(typeError) && it->is_directory(typeError)) {
        folders.emplace_back(it->path(), std::move(relative) + '/');
      } else if (PhotoKindOf(name) != kPhotoNone && it->is_regular_file(typeError)) {
        names.push_back(std::move(relative));
      }
    }
  }
  SortWithoutCase(names);
  return names;
}

std::size_t LongestPhotoName(const std::string& photoDirectory) {
  const std::size_t room = kPathBufferSize - 1;
  return photoDirectory.size() < room ? room - photoDirectory.size() : 0;
}

void ShufflePass(std::vector<std::string>& names, std::mt19937& random, std::string lastShown) {
  std::shuffle(names.begin(), names.end(), random);
  if (names.size() > 1 && names.front() == lastShown) {
    std::uniform_int_distribution<std::size_t> other(1, names.size() - 1);
    std::swap(names.front(), names[other(random)]);
  }
}
