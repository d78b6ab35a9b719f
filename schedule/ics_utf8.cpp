/*
 * Returns valid text as it came; other text goes through QString and back, which puts U+FFFD where
 * decoding fails.
 */
#include "schedule/ics_utf8.h"

#include <QByteArrayView>
#include <QString>

std::string ValidUtf8(std::string_view text, bool& repaired) {
  repaired = !QByteArrayView(text.data(), qsizetype(text.size())).isValidUtf8();
  if (!repaired) return std::string(text);
  const QByteArray valid = QString::fromUtf8(text.data(), qsizetype(text.size())).toUtf8();
  return std::string(valid.constData(), std::size_t(valid.size()));
}
