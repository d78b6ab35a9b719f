#include "app/photo_status.h"

std::string ShownFolder(const std::string& photoDirectory, const std::string& startDirectory) {
  std::string folder = photoDirectory.empty() ? startDirectory : photoDirectory;
  if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

std::string PhotoStatusText(const std::string& name, int index, int count,
                            const std::string& folder, bool incomplete) {
  if (count <= 0) return "No photos in " + folder;
  std::string text = name + ", " + std::to_string(index + 1) + " of " + std::to_string(count);
  if (incomplete) text += ". " + name + " is damaged or incomplete.";
  return text;
}

std::string PhotoNotice(bool photoShown, const std::string& name, int count,
                        const std::string& folder, const std::string& reason) {
  if (photoShown) return {};
  if (count <= 0) return "No photos in " + folder + ". Choose Dir to pick a folder.";
  if (reason.empty()) return name + " could not be read.";
  return name + " could not be read: " + reason + ".";
}
