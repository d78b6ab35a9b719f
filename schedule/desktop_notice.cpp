#include "schedule/desktop_notice.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QStringList>
#include <QVariantMap>

#include "platform/tables/text_width.h"

namespace {

QString ToQString(std::string_view text) {
  return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

constexpr int kServerDefaultTimeout = -1;

}  // namespace

std::string NoticeText(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&': escaped += "&amp;"; break;
      case '<': escaped += "&lt;"; break;
      case '>': escaped += "&gt;"; break;
      default: escaped += c;
    }
  }
  return escaped;
}

bool SendDesktopNotice(std::string_view summary, std::string_view note) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return false;
  // Cut before escaping, so an entity is never cut in two.
  std::string body(note);
  if (TextWidth(note) > kNoticeBodyCharacters) {
    body = std::string(LeadingCharacters(note, kNoticeBodyCharacters - 1)) + "\u2026";
  }
  QDBusMessage call =
      QDBusMessage::createMethodCall(ToQString(kNoticeService), ToQString(kNoticePath),
                                     ToQString(kNoticeService), QStringLiteral("Notify"));
  call << QStringLiteral("Solvenna") << 0u << QStringLiteral("appointment-soon")
       << ToQString(NoticeText(summary)) << ToQString(NoticeText(body)) << QStringList()
       << QVariantMap() << kServerDefaultTimeout;
  // Sent, not called: the answer (or the bus's error when no server is there) is not awaited.
  return bus.send(call);
}
