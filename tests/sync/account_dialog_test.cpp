// Sync, Accounts... against a real Radicale: Find offers the account's collections, Sync now runs
// in the background with "Syncing..." in the status note and then its result, and the password
// is kept for the run but never in the settings file.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QTest>

#include "app/account_dialog.h"
#include "app/settings.h"
#include "app/sync_center.h"
#include "sync/dav_connection.h"
#include "tests/sync/sync_test_support.h"

namespace {

// Chooses the entry of box whose address is url; false when none is.
bool Choose(QComboBox& box, const QUrl& url) {
  // The entries keep their address as text in their user data, so url is compared as a string.
  // findData gives -1 for an unknown address, and the box then keeps its selection.
  const int at = box.findData(url.toString());
  if (at >= 0) box.setCurrentIndex(at);
  return at >= 0;
}

// The member order matters. The server runs before the addresses that contain its port are built,
// and the temporary directory is current before the model is opened in it. Destruction goes the
// other way, so center is gone before the model and the settings it works on.
class AccountDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.Running()) << server.Problem();
    ASSERT_TRUE(MakeAliceCalendar(server, calendar));
    ASSERT_TRUE(MakeAddressBook(addressbook));
    // Goes straight to the server, so the model can learn of the appointment only through a sync.
    // 201 means the resource is new.
    ASSERT_EQ(Call("PUT", calendar.resolved(QUrl("dentist.ics")),
                   QByteArray::fromStdString(EventText("dentist@test", "20260310T093000", "Dentist")),
                   {{"Content-Type", "text/calendar"}})
                  .status,
              201);
    ASSERT_TRUE(model.Open().Ok());
  }

  // Waits for the sync started last to end, and gives its note.
  std::string SyncEnded() {
    (void)QTest::qWaitFor([&] { return !center.Busy() && center.StatusNote() != "Syncing..."; },
                          60000);
    // A wait that runs out is not reported here; the caller's comparison with the note it expects
    // has to show it.
    return center.StatusNote();
  }

  // The fixed day is three days before the dentist appointment of March 10.
  ScopedTestClock clock{{2026, 3, 7, 8, 0, 0}};
  RadicaleServer server{"alice", "secret"};
  QUrl calendar = server.At("/alice/calendar/");
  QUrl addressbook = server.At("/alice/contacts/");
  ScopedTempCurrentDir dir;
  MessageBoxRecorder boxes;
  ScheduleModel model;
  Settings settings;
  SyncCenter center{model, settings.sync, false};
};

TEST_F(AccountDialogTest, FindOffersTheCollectionsAndSyncNowRunsInTheBackground) {
  AccountDialog dialog(nullptr, center, settings.sync);
  dialog.Server().setText(server.Base().toString());
  dialog.User().setText("alice");
  dialog.Password().setText("secret");
  dialog.FindButton().click();
  // Looked at right after the click, with no wait between, so the button must already be disabled
  // when click() returns.
  EXPECT_FALSE(dialog.FindButton().isEnabled()) << "Find answers later, the window goes on";
  ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.FindButton().isEnabled(); }, 30000));
  ASSERT_TRUE(Choose(dialog.Calendars(), calendar)) << dialog.Status().text().toStdString();
  ASSERT_TRUE(Choose(dialog.AddressBooks(), addressbook));

  dialog.SyncButton().click();
  EXPECT_EQ(center.StatusNote(), "Syncing...") << "the sync does not block the window";
  EXPECT_EQ(SyncEnded(), "Sync: Synced.") << dialog.LastSync().text().toStdString();
  EXPECT_TRUE(dialog.LastSync().text().contains("Synced.")) << "the dialog shows the last sync";
  ScheduleEntry dentist;
  // The server's 20260310T093000 must turn up in the model under March 10, 2026 at 09:30AM.
  EXPECT_TRUE(model.ReadEntry({"March 10, 2026", "09:30AM"}, dentist).Ok());
  EXPECT_EQ(dentist.title, "Dentist");

  dialog.accept();
  EXPECT_EQ(settings.sync.server, server.Base().toString().toStdString());
  EXPECT_EQ(settings.sync.user, "alice");
  EXPECT_EQ(settings.sync.calendar, calendar.toString().toStdString());
  EXPECT_EQ(settings.sync.addressbook, addressbook.toString().toStdString());
  ASSERT_TRUE(WriteSettings(kSettingsFileName, settings));
  const std::string written = ReadFile(kSettingsFileName);
  // Finding the calendar first proves that the account was written, so the missing password below
  // is not just the result of an empty file.
  EXPECT_NE(written.find("calendar=" + settings.sync.calendar), std::string::npos);
  EXPECT_EQ(written.find("secret"), std::string::npos) << "the password is never a setting";

  // Known for the rest of the run: the next sync asks no one.
  center.SyncNow();
  EXPECT_EQ(SyncEnded(), "Sync: Synced.");

  // A second dialog on the same center starts with the password and the calendar filled in,
  // without another Find. The password gets a wait because it need not be there when the
  // constructor returns.
  AccountDialog again(nullptr, center, settings.sync);
  ASSERT_TRUE(QTest::qWaitFor([&] { return again.Password().text() == "secret"; }, 5000));
  EXPECT_EQ(again.Calendars().currentData().toString(), calendar.toString());
}

TEST_F(AccountDialogTest, AWrongPasswordIsSaidAndForgotten) {
  // Sets the account without a dialog; the members not named here take their defaults, so there is
  // no address book.
  settings.sync = {.server = server.Base().toString().toStdString(), .user = "alice",
                   .calendar = calendar.toString().toStdString()};
  center.SyncNow("wrong");
  const std::string note = SyncEnded();
  EXPECT_NE(note, "Sync: Synced.");
  // rfind at position 0 matches only at the start of the note. "Syncing..." does not match, so a
  // sync that never ended fails here too.
  EXPECT_EQ(note.rfind("Sync: ", 0), 0u) << note;
  ScheduleEntry none;
  // The appointment is on the server, but a refused sync must not bring it into the model.
  EXPECT_FALSE(model.ReadEntry({"March 10, 2026", "09:30AM"}, none).Ok());

  center.SyncNow();
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return center.StatusNote() == "Sync: the password is asked for in Sync, Accounts..."; },
      5000))
      << "a refused password is not tried again: " << center.StatusNote();
}

// Builds its own objects instead of using the fixture, whose server speaks plain HTTP; the third
// argument here turns TLS on.
TEST(AccountDialogTls, FindOffersToTrustARefusedCertificateByItsFingerprint) {
  ScopedTestClock clock{{2026, 3, 7, 8, 0, 0}};
  RadicaleServer server("alice", "secret", true);
  ASSERT_TRUE(server.Running()) << server.Problem();
  const QUrl calendar = server.At("/alice/calendar/");
  ASSERT_TRUE(MakeAliceCalendar(server, calendar));
  const QString fingerprint = ServedCertificateFingerprint(server);
  // An empty fingerprint would be found in any text and make the check of the question below pass
  // for nothing.
  ASSERT_FALSE(fingerprint.isEmpty());

  ScopedTempCurrentDir dir;
  MessageBoxRecorder boxes;
  ScheduleModel model;
  ASSERT_TRUE(model.Open().Ok());
  Settings settings;
  SyncCenter center(model, settings.sync, false);
  AccountDialog dialog(nullptr, center, settings.sync);
  dialog.Server().setText(server.Base().toString());
  dialog.User().setText("alice");
  dialog.Password().setText("secret");

  // Queued ahead of the click, because the question comes up during the search that the click
  // starts.
  boxes.QueueAnswer(kIdNo);
  dialog.FindButton().click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.FindButton().isEnabled(); }, 30000));
  // Must hold before Texts()[0] is read.
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_NE(boxes.Texts()[0].find(fingerprint.toStdString()), std::string::npos)
      << "the question shows the fingerprint: " << boxes.Texts()[0];
  // The list has one entry even when nothing was found, which is why the second search waits for a
  // count above 1.
  EXPECT_EQ(dialog.Calendars().count(), 1) << "refused: nothing found";
  EXPECT_EQ(settings.sync.certificate, "");

  boxes.QueueAnswer(kIdYes);
  dialog.FindButton().click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.Calendars().count() > 1; }, 30000))
      << dialog.Status().text().toStdString();
  EXPECT_EQ(settings.sync.certificate, fingerprint.toStdString()) << "kept for the next syncs";
  EXPECT_TRUE(Choose(dialog.Calendars(), calendar));
  // One question for each click: the first was answered No, the second Yes.
  EXPECT_EQ(boxes.Shown().size(), 2u) << "a trusted certificate is not asked about again";
}

// Needs no network: the server setting is changed under the same center, and Account() is asked
// anew each time, so it has to compare the consent with the current server.
TEST(SyncCenter, ConsentToPlainHttpHoldsForItsServerOnly) {
  ScopedTempCurrentDir dir;
  MessageBoxRecorder boxes;
  ScheduleModel model;
  ASSERT_TRUE(model.Open().Ok());
  Settings settings;
  settings.sync.server = "http://dav.example.org/dav/";
  SyncCenter center(model, settings.sync, false);
  EXPECT_FALSE(center.Account().plainHttpConsent);
  center.AllowPlainHttp(QUrl("http://dav.example.org/other/"));
  EXPECT_TRUE(center.Account().plainHttpConsent) << "the same server, whatever the path";
  settings.sync.server = "http://dav.example.org:8080/dav/";
  EXPECT_FALSE(center.Account().plainHttpConsent) << "another port is another server";
  settings.sync.server = "http://evil.example/dav/";
  EXPECT_FALSE(center.Account().plainHttpConsent);
}

TEST(SyncCenter, WithoutAnAccountOrSubscriptionsStartChangesNothing) {
  // A fresh directory, so the two files looked for at the end can only come from this test.
  ScopedTempCurrentDir dir;
  MessageBoxRecorder boxes;
  ScheduleModel model;
  ASSERT_TRUE(model.Open().Ok());
  Settings settings;
  SyncCenter center(model, settings.sync, false);
  center.Start({.year = 2026, .day = 7, .month = 3});
  // Lets the event loop run for a moment, so that work Start() had put off would show in the
  // checks below.
  QTest::qWait(50);
  EXPECT_EQ(center.StatusNote(), "");
  EXPECT_FALSE(std::filesystem::exists(kSubscriptionsFileName));
  EXPECT_FALSE(std::filesystem::exists(kSyncStateFileName));
}

}  // namespace
