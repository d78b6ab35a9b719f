/*
 * Picks a picture file for each month from a list and loads it on request.
 */
#include "printing/month_photos.h"

#include "imaging/photo.h"
#include "imaging/photo_factory.h"
#include "imaging/photo_kind.h"

FolderPhotoPerMonth::FolderPhotoPerMonth(std::vector<std::string> paths, std::size_t first,
                                         const PhotoOptions& options)
    : paths_(std::move(paths)), first_(first), options_(options) {
  options_.fitFrame = {};  // a page is printed from the whole picture
  options_.overWhite = true;
  options_.inEighths = true;
}

// Defaulted here because deleting through unique_ptr needs TPhoto's definition, which the header
// lacks.
FolderPhotoPerMonth::~FolderPhotoPerMonth() = default;

std::string FolderPhotoPerMonth::PathFor(int month) const {
  if (paths_.empty() || month < 1) return {};
  // With 5 paths and first_ 3, month 4 takes index (3 + 3) % 5 = 1.
  return paths_[(first_ + std::size_t(month - 1)) % paths_.size()];
}

TPhoto* FolderPhotoPerMonth::PhotoFor(int month) {
  // Frees the previous photo before loading, which ends the earlier pointer's validity.
  photo_.reset();
  const std::string path = PathFor(month);
  if (path.empty()) return nullptr;
  photo_ = CreatePhoto(PhotoKindOf(path));
  if (!photo_) return nullptr;
  photo_->SetOptions(options_);
  if (!photo_->Load(path.c_str())) photo_.reset();
  return photo_.get();
}
