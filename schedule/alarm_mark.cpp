#include "schedule/alarm_mark.h"

#include <QFile>

#include "platform/packed_dib.h"
#include "resources/resource_init.h"

namespace {
constexpr qsizetype kFileHeaderSize = 14;
}  // namespace

std::vector<std::uint8_t> LoadAlarmMark() {
  InitResources();
  QFile file(QStringLiteral(":/bitmaps/alarm-mark-3.bmp"));
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray bytes = file.readAll();
  if (bytes.size() <= kFileHeaderSize || !bytes.startsWith("BM")) return {};
  std::vector<std::uint8_t> packed(bytes.begin() + kFileHeaderSize, bytes.end());
  if (!PackedDib::Parse(packed)) return {};
  return packed;
}
