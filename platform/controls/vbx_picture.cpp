#include "platform/controls/vbx_picture.h"

#include <map>

namespace {
std::map<long, QPixmap>& Pictures() {
  static std::map<long, QPixmap> pictures;
  return pictures;
}
long nextHandle = 1;
}  // namespace

long CreateVbxPicture(const QPixmap& bitmap) {
  const long handle = nextHandle++;
  Pictures().emplace(handle, bitmap);
  return handle;
}

const QPixmap* VbxPicture(long handle) {
  auto it = Pictures().find(handle);
  return it == Pictures().end() ? nullptr : &it->second;
}

void DestroyVbxPicture(long handle) { Pictures().erase(handle); }
