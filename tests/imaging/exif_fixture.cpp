/*
 * Builds a small EXIF block holding just an orientation and splices it into a finished JPEG as an
 * APP1 segment.
 */
#include "tests/imaging/exif_fixture.h"

#include <cstdlib>
#include <memory>

#include <libexif/exif-data.h>

std::string WithExifOrientation(const std::string& jpeg, int orientation) {
  const std::unique_ptr<ExifData, void (*)(ExifData*)> exif(exif_data_new(), exif_data_unref);
  exif_data_set_byte_order(exif.get(), EXIF_BYTE_ORDER_INTEL);
  ExifEntry* entry = exif_entry_new();
  // The entry joins its directory first, because initialising it looks up the byte order through
  // that parent.
  exif_content_add_entry(exif->ifd[EXIF_IFD_0], entry);
  exif_entry_initialize(entry, EXIF_TAG_ORIENTATION);
  exif_set_short(entry->data, EXIF_BYTE_ORDER_INTEL, ExifShort(orientation));
  exif_entry_unref(entry);

  unsigned char* bytes = nullptr;
  unsigned int length = 0;
  exif_data_save_data(exif.get(), &bytes, &length);
  const std::string payload(reinterpret_cast<const char*>(bytes), length);
  std::free(bytes);

  // The segment length counts its own two bytes but not the marker, is stored high byte first and
  // must fit in 16 bits.
  const std::size_t segment = payload.size() + 2;
  std::string app1 = "\xFF\xE1";
  app1 += char(segment >> 8);
  app1 += char(segment & 0xFF);
  return jpeg.substr(0, 2) + app1 + payload + jpeg.substr(2);
}
