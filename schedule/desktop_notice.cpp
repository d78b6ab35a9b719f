#include "schedule/desktop_notice.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QStringList>
#include <QVariantMap>

namespace {

QString ToQString(std::string_view text) {
  return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

constexpr int kServerDefaultTimeout = -1;

}  // namespace

bool SendDesktopNotice(std::string_view summary) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return false;
  QDBusMessage call =
      QDBusMessage::createMethodCall(ToQString(kNoticeService), ToQString(kNoticePath),
                                     ToQString(kNoticeService), QStringLiteral("Notify"));
  call << QStringLiteral("Solvenna") << 0u << QStringLiteral("appointment-soon")
       << ToQString(summary) << QString() << QStringList() << QVariantMap()
       << kServerDefaultTimeout;
  // Sent, not called: the answer (or the bus's error when no server is there) is not awaited.
  return bus.send(call);
}
