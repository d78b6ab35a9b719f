/*
 * Keeps a process-wide table of pictures under numeric handles. VbxPictureFor picks the plain
 * bitmap or a finer drawing, which is made on first request and kept with the picture until its
 * handle is destroyed.
 */
#include "platform/controls/vbx_picture.h"

#include <cmath>
#include <map>

namespace {
struct Picture {
  QPixmap bitmap;
  FinerPicture finer;
  std::map<int, QPixmap> drawn;  // by ratio, made when first asked for
};

std::map<long, Picture>& Pictures() {
  // Map entries stay put when others are added, so a returned pointer lasts until its own picture
  // is destroyed.
  static std::map<long, Picture> pictures;
  return pictures;
}
long nextHandle = 1;
}  // namespace

long CreateVbxPicture(const QPixmap& bitmap, FinerPicture finer) {
  const long handle = nextHandle++;
  Pictures().emplace(handle, Picture{bitmap, std::move(finer), {}});
  return handle;
}

const QPixmap* VbxPicture(long handle) {
  auto it = Pictures().find(handle);
  return it == Pictures().end() ? nullptr : &it->second.bitmap;
}

const QPixmap* VbxPictureFor(long handle, double devicePixelRatio) {
  auto it = Pictures().find(handle);
  if (it == Pictures().end()) return nullptr;
  Picture& picture = it->second;
  // Fractional ratios take the next whole one, which the painter shrinks a little.
  const int ratio = int(std::ceil(devicePixelRatio - 1e-6));
  if (ratio < 2 || !picture.finer) return &picture.bitmap;
  auto drawn = picture.drawn.find(ratio);
  // An empty result is kept too, so a failed drawing is not retried.
  if (drawn == picture.drawn.end()) drawn = picture.drawn.emplace(ratio, picture.finer(ratio)).first;
  return drawn->second.isNull() ? &picture.bitmap : &drawn->second;
}

void DestroyVbxPicture(long handle) { Pictures().erase(handle); }
