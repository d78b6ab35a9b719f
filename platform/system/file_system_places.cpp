/*
 * Builds the list of starting directories by scanning the usual mount parents, finds which of them
 * holds a given path, and wraps chdir; nothing is cached, so each call lists the disk afresh.
 */
#include "platform/system/file_system_places.h"

#include <unistd.h>

#include <QDir>

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Collects the directories exactly depth levels below parent. Errors are swallowed: a missing or
// unreadable parent adds nothing, and a failure midway keeps what was already found.
void AddSubdirectories(const fs::path& parent, int depth, std::vector<std::string>& places) {
  std::error_code ec;
  for (fs::directory_iterator it(parent, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code statError;
    if (!fs::is_directory(it->path(), statError)) continue;
    if (depth > 1) {
      AddSubdirectories(it->path(), depth - 1, places);
    } else {
      places.push_back(it->path().string());
    }
  }
}

}  // namespace

std::vector<std::string> FileSystemPlaces() {
  std::vector<std::string> places{"/"};
  const std::string home = QDir::homePath().toStdString();
  if (!home.empty() && home != "/") places.push_back(home);
  std::vector<std::string> volumes;
  AddSubdirectories("/media", 1, volumes);
  AddSubdirectories("/run/media", 2, volumes);
  AddSubdirectories("/mnt", 1, volumes);
  std::sort(volumes.begin(), volumes.end());
  for (auto& v : volumes) {
    // A home directory that itself lies directly under a mount parent is already listed.
    if (std::find(places.begin(), places.end(), v) == places.end()) places.push_back(std::move(v));
  }
  return places;
}

int PlaceOf(const std::vector<std::string>& places, const std::string& directory) {
  int best = -1;
  std::size_t bestLength = 0;
  for (std::size_t i = 0; i < places.size(); ++i) {
    const std::string& place = places[i];
    // The prefix must end at a slash: "/mnt/usb" does not hold "/mnt/usb2", which falls to "/"
    // instead.
    const bool inside = directory == place ||
                        (directory.rfind(place, 0) == 0 &&
                         (place.back() == '/' || directory[place.size()] == '/'));
    if (inside && (best < 0 || place.size() > bestLength)) {
      best = int(i);
      bestLength = place.size();
    }
  }
  return best;
}

bool ChangeDirectory(const std::string& directory) { return ::chdir(directory.c_str()) == 0; }
