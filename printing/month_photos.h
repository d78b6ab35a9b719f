// Where the photo of each month's page of a printed year comes from: the one photo on show, or
// the photos of a folder taken in list order, one a month, wrapping round.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "imaging/photo_options.h"

class TPhoto;

class MonthPhotos {
 public:
  virtual ~MonthPhotos() = default;
  // The photo of month (1 to 12), valid until the next call; null when there is none.
  virtual TPhoto* PhotoFor(int month) = 0;
  // The photos will be printed into frame device pixels: photos read from now on need cover
  // no more than that.
  virtual void PrintInto(Size frame) {}
};

// The same borrowed photo on every page.
class SamePhotoEveryMonth : public MonthPhotos {
 public:
  explicit SamePhotoEveryMonth(TPhoto* photo) : photo_(photo) {}
  TPhoto* PhotoFor(int) override { return photo_; }

 private:
  TPhoto* photo_;
};

// January takes paths[first], each later month the next path, wrapping round. Each photo is
// loaded when its page is drawn and given up for the next, so one photo is held at a time. A
// file that does not load, or an empty path, leaves its month without a photo. Photos are read
// with options (upright, full colour), at their full size unless told the frame they are
// printed into, and then at the smallest size that still covers it (a JPEG at any eighth of
// its size); transparent parts are composed over paper white.
class FolderPhotoPerMonth : public MonthPhotos {
 public:
  FolderPhotoPerMonth(std::vector<std::string> paths, std::size_t first,
                      const PhotoOptions& options = {});
  ~FolderPhotoPerMonth() override;
  TPhoto* PhotoFor(int month) override;
  void PrintInto(Size frame) override { options_.fitFrame = frame; }

  // The path the month's photo comes from; empty without paths.
  std::string PathFor(int month) const;

 private:
  std::vector<std::string> paths_;
  std::size_t first_;
  PhotoOptions options_;
  std::unique_ptr<TPhoto> photo_;
};
