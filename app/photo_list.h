// The photos of the photo directory: the sorted list of their file names, the current one and
// stepping through them with wrap-around. Besides the photo on show, the two neighbours may be
// held, decoded in the background after a paint, so that stepping to one costs no decoding.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "app/photo_preloader.h"
#include "imaging/photo.h"
#include "imaging/photo_options.h"

// How the list is made: the folder alone or with its subfolders, in name order or shuffled.
struct PhotoOrder {
  bool shuffle = false;
  bool subfolders = false;
  friend bool operator==(const PhotoOrder&, const PhotoOrder&) = default;
};

class PhotoList {
 public:
  static constexpr std::uint64_t kLaterFileBytes = std::uint64_t(1) << 20;

  // Takes folder (a prefix for file names: "" is the current folder, and a name without a
  // trailing "/" means the folder of that name) and lists its ordinary files of each of
  // kPhotoFilePatterns in one case-blind order; with subfolders, the photo files below it too,
  // leaving out the paths that would not fit the path buffer once joined to the folder's name.
  // Shuffled, the list starts in a random order. Drops every preloaded photo.
  void BuildPhotoList(const std::string& folder);
  // The folder the list was built from, ending in "/" unless it is "".
  const std::string& Folder() const { return folder; }

  // The order of the lists built from now on.
  void UseOrder(const PhotoOrder& newOrder) { order = newOrder; }
  // Changes the order: the list is made again from its folder, and the photo on show
  // stays on show (first of a new shuffled pass) while the new list still holds it; otherwise
  // the first photo of the new list is shown. With no photos in the new list, the photo on
  // show stays, as after choosing a folder without any.
  void SetOrder(const PhotoOrder& newOrder);
  const PhotoOrder& Order() const { return order; }

  // Replaces the current photo by the file at the current index of the folder, taken
  // from the preloaded ones or loaded; with markListed, the list counts as taken from from now
  // on.
  void ShowListedPhoto(bool markListed);
  // ShowListedPhoto at set-up, except that the photo (of any size) is only started decoding in
  // the background, so the window shows at once: the photo counts as pending until
  // FinishPendingPhoto (or any other step) shows it.
  void ShowListedPhotoSoon();
  void FinishPendingPhoto();
  bool PhotoPending() const { return photoPending; }
  // Whether FinishPendingPhoto would show the pending photo without waiting for its decoding.
  bool PendingPhotoSettled() const;
  // Steps as NextPhoto (delta 1) or PreviousPhoto (-1) do, except that a large file
  // (kLaterFileBytes or more) not decoded yet is decoded in the background while the photo on
  // show stays: the new one is pending until FinishPendingPhoto, and a further step meanwhile
  // goes on from it without waiting. False when the list is empty.
  bool StepSoon(int delta);
  // Called on the preloader's thread whenever a background decoding ends.
  void SetOnDecoded(std::function<void()> decoded) { preloader.SetOnDecoded(std::move(decoded)); }
  // Steps forward or back with wrap-around and loads; false when the list is empty.
  bool NextPhoto();
  bool PreviousPhoto();
  // Goes to the first name of a freshly built list, as after choosing a directory.
  void ShowFirstPhoto();

  // The options photos are read and drawn with. The photo on show takes the new drawing options
  // at once and is read again when a reading option changed.
  void SetOptions(const PhotoOptions& newOptions);
  const PhotoOptions& Options() const { return options; }
  // The photo on show read again for printing, at its full size and with its transparent parts
  // over paper white, when it was read reduced for its frame or over the window's grey; null
  // when it was not (or cannot be read now).
  std::unique_ptr<TPhoto> ReadForPrinting() const;
  // Asks for the next and the previous photo to be decoded in the background.
  void PreloadNeighbours();
  const PhotoPreloader& Preloader() const { return preloader; }
  // The photo to print: the one on show, or its reading for printing when it was read reduced
  // or composed over grey; held by the result for the print's length.
  class PrintedPhoto {
   public:
    explicit PrintedPhoto(const PhotoList& photos)
        : fullSize_(photos.ReadForPrinting()),
          photo_(fullSize_ ? fullSize_.get() : photos.CurrentPhoto()) {}
    TPhoto* Get() const { return photo_; }

   private:
    std::unique_ptr<TPhoto> fullSize_;
    TPhoto* photo_;
  };

  TPhoto* CurrentPhoto() const { return currentPhoto.get(); }
  // Why the listed photo could not be read when there is no photo on show; kNone otherwise.
  const PhotoReason& Failure() const { return failure; }
  void ReleasePhoto() { currentPhoto.reset(); }
  bool PhotoListed() const { return photoListed != 0; }
  int PhotoCount() const { return photoCount; }
  int PhotoIndex() const { return photoIndex; }
  int PhotoKind() const { return photoKind; }
  const std::string& PhotoPath() const { return photoPath; }
  const std::vector<std::string>& FileList() const { return fileList; }

 private:
  std::string folder;
  std::vector<std::string> fileList;
  // Wider than 16 bits: a folder with its subfolders may hold many more photos.
  int photoCount = 0;
  int photoIndex = 0;
  std::int16_t photoKind = 2;
  std::int16_t photoListed = 0;
  std::string photoPath;
  std::unique_ptr<TPhoto> currentPhoto;
  PhotoReason failure;
  PhotoOrder order;
  std::mt19937 random{std::random_device{}()};
  // What the photo on show was read from, so that it can be kept when the next one is shown.
  std::optional<PreloadRequest> currentRequest;
  std::optional<FileStamp> currentStamp;
  bool photoPending = false;
  // What the pending photo is decoded from; the photo on show stays until it is taken.
  std::optional<PreloadRequest> pendingRequest;
  PhotoOptions options;
  PhotoPreloader preloader;
};
