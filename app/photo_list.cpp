#include "app/photo_list.h"

#include <limits>

#include "app/settings.h"
#include "imaging/photo_factory.h"
#include "imaging/photo_kind.h"
#include "platform/system/directory_listing.h"
#include "platform/system/wait_cursor.h"

void PhotoList::BuildPhotoList(const std::string& prefix) {
  fileList.clear();
  for (const char* pattern : {"*.bmp", "*.gif", "*.jpg"}) {
    for (auto& name : ListOrdinaryFiles(prefix + pattern)) fileList.push_back(std::move(name));
  }
  SortWithoutCase(fileList);
  // The count is 16 bits wide: a folder of more photos shows the first 32767.
  if (fileList.size() > std::size_t(std::numeric_limits<std::int16_t>::max())) {
    fileList.resize(std::numeric_limits<std::int16_t>::max());
  }
  photoCount = std::int16_t(fileList.size());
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
  if (photoIndex >= photoCount) photoIndex = 0;
  ShowListedPhoto(photoDirectory, false);
  return true;
}

bool PhotoList::PreviousPhoto(const std::string& photoDirectory) {
  if (photoCount == 0) return false;
  --photoIndex;
  if (photoIndex < 0) photoIndex = std::int16_t(photoCount - 1);
  ShowListedPhoto(photoDirectory, false);
  return true;
}

void PhotoList::ShowFirstPhoto(const std::string& photoDirectory) {
  photoIndex = 0;
  ShowListedPhoto(photoDirectory, true);
}
