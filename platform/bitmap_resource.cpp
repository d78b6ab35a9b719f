/*
 * Loads an embedded bitmap by building its resource path from a Latin-1 name.
 */
#include "platform/bitmap_resource.h"

#include <QString>

QPixmap LoadBitmapResource(const char* name) {
  return QPixmap(QStringLiteral(":/bitmaps/%1.bmp").arg(QString::fromLatin1(name)));
}
