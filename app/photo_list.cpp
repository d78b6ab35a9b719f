#include "app/photo_list.h"

#include <algorithm>

#include "app/photo_order.h"
#include "app/settings.h"
#include "imaging/photo_factory.h"
#include "imaging/photo_kind.h"
#include "platform/system/directory_listing.h"
#include "platform/system/wait_cursor.h"

void PhotoList::BuildPhotoList(const std::string& prefix, std::size_t longestName) {
  fileList.clear();
  if (order.subfolders) {
    fileList = ListPhotoTree(prefix, longestName);
  } else {
    for (const char* pattern : kPhotoFilePatterns) {
      for (auto& name : ListOrdinaryFiles(prefix + pattern)) fileList.push_back(std::move(name));
    }
    SortWithoutCase(fileList);
  }
  if (order.shuffle) ShufflePass(fileList, random, "");
  photoCount = int(fileList.size());
}

void PhotoList::SetOrder(const PhotoOrder& newOrder, const std::string& photoDirectory) {
  if (newOrder == order) return;
  order = newOrder;
  const std::string shown = photoCount > 0 ? fileList[std::size_t(photoIndex)] : std::string();
  BuildPhotoList(photoDirectory, LongestPhotoName(photoDirectory));
  // As after choosing a folder without photos, the photo on show stays.
  if (photoCount == 0) return;
  const auto at = std::find(fileList.begin(), fileList.end(), shown);
  if (shown.empty() || at == fileList.end()) {
    ShowFirstPhoto(photoDirectory);
  } else if (order.shuffle) {
    std::iter_swap(fileList.begin(), at);
    photoIndex = 0;
  } else {
    photoIndex = int(at - fileList.begin());
  }
}

void PhotoList::ShowListedPhoto(const std::string& photoDirectory, bool markListed) {
  if (photoIndex < 0 || photoIndex >= photoCount) return;
  const std::string& name = fileList[std::size_t(photoIndex)];
  photoPath = photoDirectory + name;
  if (markListed) photoListed = 1;
  photoKind = std::int16_t(PhotoKindOf(photoPath));
  // The old photo goes before the new one is made, so only one is ever decoded.
  currentPhoto.reset();
  currentPhoto = CreatePhoto(photoKind);
  WaitCursor wait;
  // A name that does not fit the path buffer counts as a file that cannot be loaded.
  const bool fits = name.size() < kPathBufferSize && photoPath.size() < kPathBufferSize;
  if (currentPhoto && (!fits || currentPhoto->Load(photoPath.c_str()) == 0)) currentPhoto.reset();
}

bool PhotoList::NextPhoto(const std::string& photoDirectory) {
  if (photoCount == 0) return false;
  ++photoIndex;
  if (photoIndex >= photoCount) {
    photoIndex = 0;
    // Every pass of a shuffled list has an order of its own.
    if (order.shuffle) ShufflePass(fileList, random, fileList.back());
  }
  ShowListedPhoto(photoDirectory, false);
  return true;
}

bool PhotoList::PreviousPhoto(const std::string& photoDirectory) {
  if (photoCount == 0) return false;
  --photoIndex;
  if (photoIndex < 0) photoIndex = photoCount - 1;
  ShowListedPhoto(photoDirectory, false);
  return true;
}

void PhotoList::ShowFirstPhoto(const std::string& photoDirectory) {
  photoIndex = 0;
  ShowListedPhoto(photoDirectory, true);
}
