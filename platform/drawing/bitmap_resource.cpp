/*
 * Reads an embedded .bmp, strips its file header and turns the checked packed bitmap into a
 * pixmap.
 */
#include "platform/drawing/bitmap_resource.h"

#include <QFile>
#include <QString>

#include "platform/drawing/packed_dib.h"
#include "platform/drawing/packed_dib_image.h"

namespace {
constexpr qsizetype kFileHeaderSize = 14;
}  // namespace

std::vector<std::uint8_t> LoadBitmapResourceBlock(const char* name) {
  QFile file(QStringLiteral(":/bitmaps/%1.bmp").arg(QString::fromLatin1(name)));
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray bytes = file.readAll();
  // A file of the header alone has no bitmap in it and counts as missing.
  if (bytes.size() <= kFileHeaderSize || !bytes.startsWith("BM")) return {};
  std::vector<std::uint8_t> block(bytes.begin() + kFileHeaderSize, bytes.end());
  if (!PackedDib::Parse(block)) return {};
  return block;
}

QPixmap LoadBitmapResource(const char* name) {
  const std::vector<std::uint8_t> block = LoadBitmapResourceBlock(name);
  // An empty block fails here too, giving the null pixmap. The parsed view points into block,
  // which must live until the image is made.
  const auto dib = PackedDib::Parse(block);
  if (!dib) return {};
  return QPixmap::fromImage(PackedDibImage(*dib, {0, 0, dib->Width(), dib->Height()}));
}
