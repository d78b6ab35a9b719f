// The photos of the photo directory: the sorted list of their file names, the current one and
// stepping through them with wrap-around. At most one decoded photo is held at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "imaging/photo.h"

// How the list is made: the folder alone or with its subfolders, in name order or shuffled.
struct PhotoOrder {
  bool shuffle = false;
  bool subfolders = false;
  friend bool operator==(const PhotoOrder&, const PhotoOrder&) = default;
};

class PhotoList {
 public:
  // Lists the ordinary files prefix + each of kPhotoFilePatterns in one case-blind order;
  // with subfolders, the photo files below prefix too, leaving out the paths longer than
  // longestName (those that would not fit the path buffer once joined to the folder's name).
  // Shuffled, the list starts in a random order.
  void BuildPhotoList(const std::string& prefix, std::size_t longestName = 79);

  // The order of the lists built from now on.
  void UseOrder(const PhotoOrder& newOrder) { order = newOrder; }
  // Changes the order: the list is made again under photoDirectory, and the photo on show
  // stays on show (first of a new shuffled pass) while the new list still holds it; otherwise
  // the first photo of the new list is shown. With no photos in the new list, the photo on
  // show stays, as after choosing a folder without any.
  void SetOrder(const PhotoOrder& newOrder, const std::string& photoDirectory);
  const PhotoOrder& Order() const { return order; }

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
  // Wider than 16 bits: a folder with its subfolders may hold many more photos.
  int photoCount = 0;
  int photoIndex = 0;
  std::int16_t photoKind = 2;
  std::int16_t photoListed = 0;
  std::string photoPath;
  std::unique_ptr<TPhoto> currentPhoto;
  PhotoOrder order;
  std::mt19937 random{std::random_device{}()};
};
