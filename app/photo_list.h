// The photos of the photo directory: the sorted list of their file names, the current one and
// stepping through them with wrap-around. At most one decoded photo is held at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "imaging/photo.h"

class PhotoList {
 public:
  // Lists the ordinary files prefix + "*.bmp", "*.gif" and "*.jpg" in one case-blind order.
  void BuildPhotoList(const std::string& prefix);

  // Replaces the current photo by the file at the current index under photoDirectory and loads
  // it; with markListed, the list counts as taken from from now on.
  void ShowListedPhoto(const std::string& photoDirectory, bool markListed);
  // Steps forward or back with wrap-around and loads; false when the list is empty.
  bool NextPhoto(const std::string& photoDirectory);
  bool PreviousPhoto(const std::string& photoDirectory);
  // Goes to the first name of a freshly built list, as after choosing a directory.
  void ShowFirstPhoto(const std::string& photoDirectory);

  TPhoto* CurrentPhoto() const { return currentPhoto.get(); }
  void ReleasePhoto() { currentPhoto.reset(); }
  bool PhotoListed() const { return photoListed != 0; }
  int PhotoCount() const { return photoCount; }
  int PhotoIndex() const { return photoIndex; }
  int PhotoKind() const { return photoKind; }
  const std::string& PhotoPath() const { return photoPath; }
  const std::vector<std::string>& FileList() const { return fileList; }

 private:
  std::vector<std::string> fileList;
  std::int16_t photoCount = 0;
  std::int16_t photoIndex = 0;
  std::int16_t photoKind = 2;
  std::int16_t photoListed = 0;
  std::string photoPath;
  std::unique_ptr<TPhoto> currentPhoto;
};
