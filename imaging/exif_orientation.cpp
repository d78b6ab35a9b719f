/*
 * Parses the segment with libexif and answers the orientation held in its first directory, falling
 * back to normal whenever a step fails.
 */
#include "imaging/exif_orientation.h"

#include <memory>

#include <libexif/exif-data.h>

#include "imaging/orientation.h"

namespace {

struct UnrefExifData {
  void operator()(ExifData* data) const { exif_data_unref(data); }
};

}  // namespace

int ExifOrientationOf(std::span<const std::uint8_t> app1) {
  if (app1.empty()) return kOrientationNormal;
  const std::unique_ptr<ExifData, UnrefExifData> exif(
      exif_data_new_from_data(app1.data(), static_cast<unsigned>(app1.size())));
  if (!exif) return kOrientationNormal;
  ExifEntry* entry = exif_content_get_entry(exif->ifd[EXIF_IFD_0], EXIF_TAG_ORIENTATION);
  // The entry's format and size come from the file, so they are checked before exif_get_short
  // reads two bytes from its data.
  if (!entry || entry->format != EXIF_FORMAT_SHORT || entry->components < 1 || entry->size < 2)
    return kOrientationNormal;
  const int value = exif_get_short(entry->data, exif_data_get_byte_order(exif.get()));
  return value >= kOrientationNormal && value <= kOrientationLast ? value : kOrientationNormal;
}
