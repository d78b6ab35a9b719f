#include "app/photo_list.h"

#include <algorithm>
#include <filesystem>
#include <limits>

#include "app/photo_order.h"
#include "app/settings.h"
#include "imaging/photo_factory.h"
#include "imaging/photo_fitting.h"
#include "imaging/photo_kind.h"
#include "platform/system/directory_listing.h"
#include "platform/system/wait_cursor.h"

namespace {

// A name that does not fit the path buffer counts as a file that cannot be loaded.
bool FitsPathBuffer(const std::string& name, const std::string& path) {
  return name.size() < kPathBufferSize && path.size() < kPathBufferSize;
}

// Whether the photo on show must be read again for new options: a reading option changed (a
// reduced 256-colour JPEG was shrunk as it was to be drawn), or a reduced reading no longer
// covers the size it is drawn at (or the full size is needed now). A smaller frame reads nothing.
bool NeedsReading(const TPhoto* photo, const PhotoOptions& before, const PhotoOptions& now) {
  if (before.upright != now.upright || before.fullColour != now.fullColour) return true;
  if (!photo || photo->Reduction() == 1) return false;
  if (!now.fullColour && (before.smoothScaling != now.smoothScaling ||
                          before.keepProportions != now.keepProportions)) {
    return true;
  }
  const Size frame = ReadOptionsOf(now).fitFrame;
  if (frame.cx <= 0 || frame.cy <= 0) return true;
  const Size drawn = FittedBitmapSize(photo->Width(), photo->Height(), frame, now.keepProportions);
  return photo->Width() < drawn.cx || photo->Height() < drawn.cy;
}

PreloadRequest RequestFor(const std::string& path, int kind, const PhotoOptions& options) {
  std::error_code ec;
  return {std::filesystem::absolute(path, ec).string(), kind, ReadOptionsOf(options)};
}

}  // namespace

void PhotoList::BuildPhotoList(const std::string& newFolder) {
  folder = PhotoFolderOf(newFolder);
  preloader.Clear();
  currentRequest.reset();
  // A photo still coming from the old list comes no more.
  photoPending = false;
  pendingRequest.reset();
  fileList.clear();
  if (order.subfolders) {
    fileList = ListPhotoTree(folder, LongestPhotoName(folder));
  } else {
    for (const char* pattern : kPhotoFilePatterns) {
      for (auto& name : ListOrdinaryFiles(folder + pattern)) fileList.push_back(std::move(name));
    }
    SortWithoutCase(fileList);
  }
  if (order.shuffle) ShufflePass(fileList, random, "");
  photoCount = int(fileList.size());
}

void PhotoList::SetOrder(const PhotoOrder& newOrder) {
  if (newOrder == order) return;
  order = newOrder;
  const std::string shown = photoCount > 0 ? fileList[std::size_t(photoIndex)] : std::string();
  BuildPhotoList(folder);
  // As after choosing a folder without photos, the photo on show stays.
  if (photoCount == 0) return;
  const auto at = std::find(fileList.begin(), fileList.end(), shown);
  if (shown.empty() || at == fileList.end()) {
    ShowFirstPhoto();
  } else if (order.shuffle) {
    std::iter_swap(fileList.begin(), at);
    photoIndex = 0;
  } else {
    photoIndex = int(at - fileList.begin());
  }
}

void PhotoList::ShowListedPhoto(bool markListed) {
  if (photoIndex < 0 || photoIndex >= photoCount) return;
  const std::string& name = fileList[std::size_t(photoIndex)];
  photoPath = folder + name;
  if (markListed) photoListed = 1;
  photoKind = std::int16_t(PhotoKindOf(photoPath));
  photoPending = false;
  failure = {};
  pendingRequest.reset();
  std::unique_ptr<TPhoto> previous = std::move(currentPhoto);
  const std::optional<PreloadRequest> previousRequest = std::move(currentRequest);
  currentRequest.reset();
  if (!FitsPathBuffer(name, photoPath)) return;
  PreloadRequest request = RequestFor(photoPath, photoKind, options);
  // Taking may wait for the photo's decoding in the background to end.
  WaitCursor wait;
  currentPhoto = preloader.Take(request);
  // The photo that was on show stays at hand for a step back (taken first, it cannot push out
  // the one just taken), unless it was read otherwise.
  if (previous && previousRequest && currentStamp && previousRequest->read == request.read) {
    previous->ReleaseDrawingCopies();
    preloader.Keep(*previousRequest, *currentStamp, std::move(previous));
  }
  previous.reset();
  currentStamp = StampOf(request.path);
  if (!currentPhoto) {
    currentPhoto = CreatePhoto(photoKind);
    if (!currentPhoto) return;
    currentPhoto->SetOptions(options);
    if (currentPhoto->Load(photoPath.c_str()) == 0) {
      failure = currentPhoto->Reason();
      currentPhoto.reset();
    }
  }
  if (!currentPhoto) return;
  currentPhoto->SetOptions(options);
  currentRequest = std::move(request);
}

void PhotoList::SetOptions(const PhotoOptions& newOptions) {
  const bool reread = NeedsReading(currentPhoto.get(), options, newOptions);
  options = newOptions;
  if (photoPending) {
    pendingRequest = RequestFor(pendingRequest->path, pendingRequest->kind, options);
    preloader.Want({*pendingRequest});
    return;
  }
  if (reread && photoListed && photoCount > 0) {
    ShowListedPhoto(false);
  } else if (currentPhoto) {
    currentPhoto->SetOptions(options);
  }
}

std::unique_ptr<TPhoto> PhotoList::ReadForPrinting() const {
  if (!currentPhoto) return nullptr;
  const bool overGrey = currentPhoto->Transparent() && !currentPhoto->Options().overWhite;
  if (currentPhoto->Reduction() == 1 && !overGrey) return nullptr;
  std::unique_ptr<TPhoto> photo = CreatePhoto(photoKind);
  PhotoOptions full = options;
  full.fitFrame = {};
  full.overWhite = true;
  photo->SetOptions(full);
  WaitCursor wait;
  if (photo->Load(photoPath.c_str()) == 0) return nullptr;
  return photo;
}

void PhotoList::ShowListedPhotoSoon() {
  if (photoIndex < 0 || photoIndex >= photoCount) return;
  const std::string& name = fileList[std::size_t(photoIndex)];
  const std::string path = folder + name;
  const int kind = PhotoKindOf(path);
  const std::optional<FileStamp> stamp = StampOf(path);
  // What cannot be read is refused at once; every photo, however small, is read after the
  // window's first paint.
  if (kind == kPhotoNone || !FitsPathBuffer(name, path) || !stamp) {
    ShowListedPhoto(true);
    return;
  }
  currentPhoto.reset();
  currentRequest.reset();
  photoPath = path;
  photoKind = std::int16_t(kind);
  photoListed = 1;
  photoPending = true;
  pendingRequest = RequestFor(path, kind, options);
  preloader.Want({*pendingRequest});
}

void PhotoList::FinishPendingPhoto() {
  if (photoPending) ShowListedPhoto(false);
}

bool PhotoList::PendingPhotoSettled() const {
  return photoPending && pendingRequest && preloader.Settled(*pendingRequest);
}

bool PhotoList::StepSoon(int delta) {
  if (photoCount == 0) return false;
  const int before = photoIndex;
  photoIndex = int(((std::int64_t(photoIndex) + delta) % photoCount + photoCount) % photoCount);
  // Every pass of a shuffled list has an order of its own.
  if (delta > 0 && photoIndex < before && order.shuffle) {
    ShufflePass(fileList, random, fileList.back());
  }
  const std::string& name = fileList[std::size_t(photoIndex)];
  const std::string path = folder + name;
  const int kind = PhotoKindOf(path);
  const std::optional<FileStamp> stamp = StampOf(path);
  PreloadRequest request = RequestFor(path, kind, options);
  // A small file is read at once, and one decoded already is taken at once.
  if (kind == kPhotoNone || !FitsPathBuffer(name, path) || !stamp ||
      stamp->size < kLaterFileBytes || preloader.Holds(request)) {
    ShowListedPhoto(false);
    return true;
  }
  photoPending = true;
  pendingRequest = std::move(request);
  preloader.Want({*pendingRequest});
  return true;
}

void PhotoList::PreloadNeighbours() {
  // The pending photo is the one wanted first; its neighbours follow once it is shown.
  if (photoPending) return;
  std::vector<PreloadRequest> wanted;
  if (photoListed && photoCount > 1) {
    for (const int step : {1, photoCount - 1}) {
      const std::string& name = fileList[std::size_t((photoIndex + step) % photoCount)];
      const std::string path = folder + name;
      const int kind = PhotoKindOf(path);
      PreloadRequest request = RequestFor(path, kind, options);
      if (kind != kPhotoNone && FitsPathBuffer(name, path) &&
          std::find(wanted.begin(), wanted.end(), request) == wanted.end())
        wanted.push_back(std::move(request));
    }
  }
  preloader.Want(std::move(wanted));
}

bool PhotoList::NextPhoto() {
  if (photoCount == 0) return false;
  ++photoIndex;
  if (photoIndex >= photoCount) {
    photoIndex = 0;
    // Every pass of a shuffled list has an order of its own.
    if (order.shuffle) ShufflePass(fileList, random, fileList.back());
  }
  ShowListedPhoto(false);
  return true;
}

bool PhotoList::PreviousPhoto() {
  if (photoCount == 0) return false;
  --photoIndex;
  if (photoIndex < 0) photoIndex = photoCount - 1;
  ShowListedPhoto(false);
  return true;
}

void PhotoList::ShowFirstPhoto() {
  photoIndex = 0;
  ShowListedPhoto(true);
}
