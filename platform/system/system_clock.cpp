/*
 * Reads the local date and time, unless a test instant is set.
 */
#include "platform/system/system_clock.h"

#include <QDateTime>

namespace {
std::optional<SystemDateTime> testNow;
}

void SetClockForTesting(std::optional<SystemDateTime> now) { testNow = now; }

SystemDateTime CurrentDateTime() {
  if (testNow) return *testNow;
  // One reading serves both parts, so midnight cannot fall between them.
  const QDateTime now = QDateTime::currentDateTime();
  const QDate d = now.date();
  const QTime t = now.time();
  return {d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second()};
}
