#include "imaging/gif_photo.h"

int TGifPhoto::Load(const char* path) {
  if (data->HasDib()) ResetData();
  return 0;
}
