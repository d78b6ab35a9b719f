/*
 * Feeds a GIF held in memory to giflib and copies out its first image as plain indices, colours
 * and per-row flags. The record loop skips extensions until an image descriptor, the trailer or an
 * error ends it. Rows arrive in data order and are stored at their image row, so interlaced and
 * plain files can be compared alike. A failure leaves a short word in the error field and keeps
 * the rows obtained before it.
 */
#include "tests/imaging/gif_giflib_oracle.h"

#include <gif_lib.h>

#include <cstring>

namespace {

// The read position giflib reaches through UserData; pos stays at or below the size of bytes, so
// the remainder computed from them cannot wrap.
struct Source {
  std::span<const std::uint8_t> bytes;
  std::size_t pos = 0;
};

int ReadFromSource(GifFileType* gif, GifByteType* out, int n) {
  auto* src = static_cast<Source*>(gif->UserData);
  const std::size_t left = src->bytes.size() - src->pos;
  // At the end of the data this gives fewer bytes than asked, down to 0, and the short count is
  // how giflib learns that the file has ended.
  const std::size_t take = std::min<std::size_t>(left, std::size_t(n));
  std::memcpy(out, src->bytes.data() + src->pos, take);
  src->pos += take;
  return int(take);
}

// Image row of the index-th data row, the interlace offsets and steps written out as giflib's
// documentation gives them (independent of the decoder under test).
int ImageRow(int index, int height) {
  static constexpr int kStart[] = {0, 4, 2, 1};
  static constexpr int kStep[] = {8, 8, 4, 2};
  // Counts index down over the rows in pass order. At height 10 that order is 0, 8, 4, 2, 6, 1, 3,
  // 5, 7, 9, so index 3 gives row 2. An index of height or more runs out of rows and gives -1,
  // which the caller's loop bound rules out.
  for (int pass = 0; pass < 4; ++pass) {
    for (int row = kStart[pass]; row < height; row += kStep[pass]) {
      if (index-- == 0) return row;
    }
  }
  return -1;
}

}  // namespace

GiflibImage DecodeWithGiflib(std::span<const std::uint8_t> file) {
  GiflibImage image;
  Source source{file};
  int error = 0;
  GifFileType* gif = DGifOpen(&source, ReadFromSource, &error);
  if (!gif) {
    image.error = "open";
    return image;
  }
  for (bool done = false; !done;) {
    GifRecordType type;
    if (DGifGetRecordType(gif, &type) == GIF_ERROR) {
      image.error = "record";
      break;
    }
    switch (type) {
      case IMAGE_DESC_RECORD_TYPE: {
        // Set before anything can fail, because a break below leaves just the switch or the row
        // loop; this flag is what ends the record loop.
        done = true;
        if (DGifGetImageDesc(gif) == GIF_ERROR) {
          image.error = "descriptor";
          break;
        }
        image.found = true;
        image.width = gif->Image.Width;
        image.height = gif->Image.Height;
        image.interlaced = gif->Image.Interlace;
        if (image.width <= 0 || image.height <= 0) {
          image.error = "zero-size";
          break;
        }
        // A local colour map takes precedence over the screen's. With neither, map is null and rgb
        // stays empty.
        const ColorMapObject* map = gif->Image.ColorMap ? gif->Image.ColorMap : gif->SColorMap;
        for (int i = 0; map && i < map->ColorCount; ++i) {
          image.rgb.push_back(map->Colors[i].Red);
          image.rgb.push_back(map->Colors[i].Green);
          image.rgb.push_back(map->Colors[i].Blue);
        }
        image.indices.assign(std::size_t(image.width) * image.height, 0);
        image.delivered.assign(image.height, false);
        std::vector<GifPixelType> line(image.width);
        for (int index = 0; index < image.height; ++index) {
          if (DGifGetLine(gif, line.data(), image.width) == GIF_ERROR) {
            image.error = "lzw";
            break;
          }
          const int row = image.interlaced ? ImageRow(index, image.height) : index;
          // A line reaches the image only after giflib has returned it whole, so a row that fails
          // midway stays 0 and is not marked delivered.
          std::memcpy(image.indices.data() + std::size_t(row) * image.width, line.data(),
                      line.size());
          image.delivered[row] = true;
          ++image.rowsDecoded;
        }
        image.complete = image.rowsDecoded == image.height;
        break;
      }
      case EXTENSION_RECORD_TYPE: {
        int code = 0;
        GifByteType* ext = nullptr;
        if (DGifGetExtension(gif, &code, &ext) == GIF_ERROR) {
          image.error = "extension";
          done = true;
          break;
        }
        // giflib sets ext to null at the terminating empty sub-block. The sub-blocks must be read
        // to that point before the next record type can be asked for.
        while (ext) {
          if (DGifGetExtensionNext(gif, &ext) == GIF_ERROR) {
            image.error = "extension";
            done = true;
            break;
          }
        }
        break;
      }
      case TERMINATE_RECORD_TYPE:
        image.error = "no-image";
        done = true;
        break;
      default:
        break;
    }
  }
  // Releases giflib's colour maps too, which is why the colours were copied into rgb before.
  DGifCloseFile(gif, &error);
  return image;
}
