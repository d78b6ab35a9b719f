// The desktop notice of an alarm: seen by a notification server on a private session bus, as
// plain text with the note as its body, and without a server or without any bus the alarm
// notice still opens at once. These tests run in
// the bus CTest gives them (SOLVENNA_NOTICE_BUS names it) and skip elsewhere.
#include "schedule/desktop_notice.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QElapsedTimer>
#include <QObject>
#include <QPushButton>
#include <QStringList>
#include <QVariantMap>
#include <cstdlib>

#include "platform/dialogs/message_box.h"
#include "platform/system/system_clock.h"
#include "schedule/alarm_dialog.h"
#include "schedule/alarm_ring.h"
#include "schedule/schedule_list_box.h"
#include "tests/support/modal_driver.h"
#include "tests/support/temp_dir.h"

// A notification server that keeps what it is sent.
class StubNotificationServer : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

 public:
  // One call to Notify adds one element to each of the three lists, so the same index in all of
  // them belongs to the same notification.
  QStringList summaries;
  QStringList bodies;
  QStringList apps;

 public slots:
  // The parameter types make up the D-Bus signature under which the slot is exported, so even the
  // unused ones must stay as they are. The returned id is the count so far, which starts at 1
  // because 0 is not a valid notification id.
  uint Notify(const QString& app, uint, const QString&, const QString& summary,
              const QString& body, const QStringList&, const QVariantMap&, int) {
    apps << app;
    summaries << summary;
    bodies << body;
    return uint(summaries.size());
  }
};

namespace {

// The null test must come first, since a string_view cannot be built from a null pointer. With the
// variable unset, both kinds are false and every test here skips.
bool BusIs(const char* kind) {
  const char* bus = std::getenv("SOLVENNA_NOTICE_BUS");
  return bus && std::string_view(bus) == kind;
}

class DesktopNoticeTest : public ::testing::Test {
 protected:
  // Starts the list at 09:00 with one alarm due then, and rings it; the notices' texts.
  std::vector<std::string> RingNineOClock() {
    {
      // The table is written and closed in its own block before the model reads the same engine.
      ScheduleTable store(engine_);
      EXPECT_EQ(store.OpenStore(), 0);
      // A test may ring twice in the same folder, so the entry left by the previous ring is
      // removed first. The result is ignored because the first time there is nothing to delete.
      store.DeleteEntryRecord("March 7, 1996", "09:00AM");
      EXPECT_EQ(store.InsertEntry({"March 7, 1996", "09:00AM", "Dentist", "Bring the card", 1}),
                0);
      store.CloseStore();
    }
    ScheduleModel model(engine_);
    TScheduleListBox list(nullptr, model);
    list.SetupWindow();
    // The alarms are built from the entry just stored, so this has to come before the ring.
    model.RebuildAlarms();
    std::vector<std::string> shown;
    ModalDriver driver;
    // The step runs while the notice is open and must end it, or the modal loop would not return.
    // Another dialog is closed without being recorded, so the caller's comparison fails instead of
    // the test hanging.
    driver.Then([&](QWidget* modal) {
      auto* notice = dynamic_cast<TAlarmDialog*>(modal);
      if (!notice) {
        modal->close();
        return;
      }
      shown.push_back(notice->ControlText(alarm_dialog::kText));
      notes_.push_back(notice->ControlText(alarm_dialog::kNote));
      notice->ControlAs<QPushButton>(alarm_dialog::kOkButton)->click();
    });
    RingDueAlarm(&list, model, 9, 0);
    // The notice opens once the tick is over.
    for (int i = 0; i < 200 && !driver.Done(); ++i) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return shown;
  }

  // Members are built in this order, so the temporary folder is current before the engine exists,
  // and it is removed only after the engine is gone.
  ScopedTempCurrentDir dir_;
  MessageBoxRecorder boxes_;
  TableEngine engine_;
  // The clock stands at the moment the stored entry is due, so the result does not depend on when
  // the test runs.
  ScopedTestClock clock_{{1996, 3, 7, 9, 0, 0}};
  std::vector<std::string> notes_;  // under the title of each notice
};

TEST_F(DesktopNoticeTest, OnAPrivateBusTheServerSeesTimeAndTitleAndWithoutOneNothingWaits) {
  if (!BusIs("private")) GTEST_SKIP() << "runs on the private bus CTest starts";
  ASSERT_TRUE(QDBusConnection::sessionBus().isConnected());

  // No server yet: the notice opens at once all the same.
  QElapsedTimer noServer;
  noServer.start();
  EXPECT_EQ(RingNineOClock(), (std::vector<std::string>{"09:00AM : Dentist"}));
  // A call that blocked until the usual D-Bus timeout of 25 seconds would exceed this limit.
  EXPECT_LT(noServer.elapsed(), 5000);

  // The server gets a connection of its own, so the notification really crosses the bus between
  // two clients.
  QDBusConnection serverBus =
      QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("stub-server"));
  ASSERT_TRUE(serverBus.isConnected());
  StubNotificationServer server;
  // The object is registered before the service name, so whoever finds the name also finds
  // something at the path.
  ASSERT_TRUE(serverBus.registerObject(QString::fromUtf8(kNoticePath.data()), &server,
                                       QDBusConnection::ExportAllSlots));
  ASSERT_TRUE(serverBus.registerService(QString::fromUtf8(kNoticeService.data())));

  EXPECT_EQ(RingNineOClock(), (std::vector<std::string>{"09:00AM : Dentist"}));
  QElapsedTimer wait;
  wait.start();
  // The stub lives in this thread, so its slot runs only while events are processed; sleeping
  // instead would never deliver the call.
  while (server.summaries.isEmpty() && wait.elapsed() < 5000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  }
  EXPECT_EQ(server.summaries, QStringList{QStringLiteral("09:00AM : Dentist")});
  // The notification carries what the notice shows: the note under the title.
  EXPECT_EQ(server.bodies, QStringList{QStringLiteral("Bring the card")});
  // Both rings add to notes_, but the server has one body because the first ring came before it
  // existed.
  EXPECT_EQ(notes_, (std::vector<std::string>{"Bring the card", "Bring the card"}));
  EXPECT_EQ(server.apps, QStringList{QStringLiteral("Solvenna")});
  serverBus.unregisterService(QString::fromUtf8(kNoticeService.data()));
  // The next test connects under the same name, and Qt would hand back this connection if it were
  // still registered.
  QDBusConnection::disconnectFromBus(QStringLiteral("stub-server"));
}

TEST_F(DesktopNoticeTest, OnAPrivateBusMarkupArrivesAsTextAndTheNoteIsTheBodyCutShort) {
  if (!BusIs("private")) GTEST_SKIP() << "runs on the private bus CTest starts";
  QDBusConnection serverBus =
      QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("stub-server"));
  ASSERT_TRUE(serverBus.isConnected());
  StubNotificationServer server;
  ASSERT_TRUE(serverBus.registerObject(QString::fromUtf8(kNoticePath.data()), &server,
                                       QDBusConnection::ExportAllSlots));
  ASSERT_TRUE(serverBus.registerService(QString::fromUtf8(kNoticeService.data())));

  const std::string hostile =
      "<b>x</b> <a href=\"http://x\">y</a> <img src=\"file:///etc/passwd\"/> & co";
  std::string longNote;
  // Each "\xC3\xBC" is one character in two bytes, so a cut counted in bytes would land elsewhere
  // than one counted in characters.
  for (int i = 0; i < 150; ++i) longNote += "\xC3\xBC<";  // 300 characters, each "ü" or "<"
  ASSERT_TRUE(SendDesktopNotice(hostile, "Room <3> & \"B\""));
  ASSERT_TRUE(SendDesktopNotice("Long", longNote));
  ASSERT_TRUE(SendDesktopNotice("No note"));
  QElapsedTimer wait;
  wait.start();
  while (server.summaries.size() < 3 && wait.elapsed() < 5000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  }
  ASSERT_EQ(server.summaries.size(), 3);
  // Angle brackets and ampersands become entities, while double quotes pass unchanged.
  EXPECT_EQ(server.summaries[0].toStdString(),
            "&lt;b&gt;x&lt;/b&gt; &lt;a href=\"http://x\"&gt;y&lt;/a&gt; "
            "&lt;img src=\"file:///etc/passwd\"/&gt; &amp; co");
  EXPECT_EQ(server.bodies[0].toStdString(), "Room &lt;3&gt; &amp; \"B\"");
  std::string cut;
  // The cut keeps 199 characters and adds an ellipsis, 200 in all. It counts before escaping: 100
  // times "ü" and 99 times "<", each of the latter then written as four characters, so no entity
  // is split.
  for (int i = 0; i < 199; ++i) cut += i % 2 == 0 ? "\xC3\xBC" : "&lt;";
  EXPECT_EQ(server.bodies[1].toStdString(), cut + "\u2026");
  EXPECT_EQ(server.bodies[2].toStdString(), "");
  serverBus.unregisterService(QString::fromUtf8(kNoticeService.data()));
  QDBusConnection::disconnectFromBus(QStringLiteral("stub-server"));
}

TEST_F(DesktopNoticeTest, WithoutASessionBusNothingIsSentAndTheNoticeStillOpens) {
  if (!BusIs("none")) GTEST_SKIP() << "runs where CTest points the session bus nowhere";
  // The failed send is reported by the return value, and the ring below must open its notice
  // regardless of it.
  EXPECT_FALSE(SendDesktopNotice("nobody hears this"));
  QElapsedTimer timer;
  timer.start();
  EXPECT_EQ(RingNineOClock(), (std::vector<std::string>{"09:00AM : Dentist"}));
  EXPECT_LT(timer.elapsed(), 5000);
}

}  // namespace

#include "desktop_notice_test.moc"
