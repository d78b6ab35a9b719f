// Sync over TLS with a self-signed certificate (refused, then trusted by its fingerprint, and
// refused again for another fingerprint), and the first sync both ways against a second server,
// Xandikos.
#include <gmock/gmock.h>
#include <gtest/gtest.h>


#include "sync/dav_connection.h"
#include "tests/sync/sync_test_support.h"

namespace {

using ::testing::ElementsAre;

// The same account is tried three times: with no fingerprint, with a wrong one and with the right
// one. Just the last may pass, and it must then deliver the entry that the refused syncs kept
// back.
TEST(TlsSyncTest, ASelfSignedCertificateIsRefusedUntilItsFingerprintIsTrusted) {
  ScopedTestClock clock{{2026, 3, 7, 8, 0, 0}};
  RadicaleServer server("alice", "secret", true);
  ASSERT_TRUE(server.Running()) << server.Problem();
  const QUrl calendar = server.At("/alice/calendar/");
  ASSERT_TRUE(MakeAliceCalendar(server, calendar));
  // Read from the server apart from the sync, so it can be compared with the fingerprint that the
  // refusal reports.
  const QString fingerprint = ServedCertificateFingerprint(server);
  ASSERT_FALSE(fingerprint.isEmpty());

  SyncFolder folder;
  ASSERT_TRUE(folder.model.Add({"March 7, 2026", "12:00PM", "Lunch", "", 0}, {}).Ok());
  SyncAccount account{.server = server.Base(), .user = "alice", .calendar = calendar};
  const SyncResult refused = folder.Sync(account);
  EXPECT_EQ(refused.outcome, SyncOutcome::kCertificateRefused);
  EXPECT_NE(refused.message.indexOf("127.0.0.1"), -1) << refused.message.toStdString();
  EXPECT_EQ(refused.certificateFingerprint, fingerprint);
  // The refusal has to come before anything is sent: Lunch is waiting here, yet the calendar is
  // still empty.
  EXPECT_TRUE(ServerItems(calendar).empty());

  // Having some fingerprint set is not enough; it has to match the certificate that is served.
  account.trustedCertificate = QString(64, '0');
  EXPECT_EQ(folder.Sync(account).outcome, SyncOutcome::kCertificateRefused);

  // Upper case checks that the comparison ignores the case of the hex digits, as a fingerprint may
  // be typed or pasted in either form.
  account.trustedCertificate = fingerprint.toUpper();
  const SyncResult trusted = folder.Sync(account);
  EXPECT_EQ(trusted.outcome, SyncOutcome::kDone) << SyncReportText(trusted);
  EXPECT_TRUE(Holds(ServerItems(calendar), "SUMMARY:Lunch"));
}

// The addresses of both collections come from discovery instead of being written into the test.
// Each side then starts with one event and one contact of its own, so a direction that fails
// leaves a name missing.
TEST(XandikosSyncTest, FirstSyncTakesBothWays) {
  ScopedTestClock clock{{2026, 3, 7, 8, 0, 0}};
  XandikosServer server;
  ASSERT_TRUE(server.Running()) << server.Problem();
  SyncFolder folder;
  const DiscoveryResult found = folder.Discover({.server = server.At("/"), .user = "alice"});
  ASSERT_EQ(found.outcome, SyncOutcome::kDone) << found.message.toStdString();
  SyncAccount account{.server = server.At("/"), .user = "alice"};
  // The conditional expression names one of the two fields and the assignment writes to it. Any
  // kind but a calendar counts as an address book, and of several of one kind the last stays.
  for (const DiscoveredCollection& c : found.collections)
    (c.kind == CollectionKind::kCalendar ? account.calendar : account.addressbook) = c.url;
  ASSERT_FALSE(account.calendar.isEmpty());
  ASSERT_FALSE(account.addressbook.isEmpty());

  // The file name is resolved against the collection's address, which must end in "/" or its last
  // part would be replaced. Status 201 confirms that the item is new.
  ASSERT_EQ(Call("PUT", account.calendar.resolved(QUrl("dentist.ics")),
                 QByteArray::fromStdString(EventText("dentist-1", "20260307T093000", "Dentist")),
                 {{"Content-Type", "text/calendar"}})
                .status,
            201);
  ASSERT_EQ(Call("PUT", account.addressbook.resolved(QUrl("ann.vcf")),
                 QByteArray::fromStdString(CardText("ann-1", "Ann Smith", "ann@example.org")),
                 {{"Content-Type", "text/vcard"}})
                .status,
            201);
  ASSERT_TRUE(folder.model.Add({"March 7, 2026", "12:00PM", "Lunch", "", 0}, {}).Ok());
  folder.AddRecord("Bob Jones", "bob@example.org");

  const SyncResult first = folder.Sync(account);
  ASSERT_EQ(first.outcome, SyncOutcome::kDone) << SyncReportText(first);
  EXPECT_THAT(folder.Entries(), ElementsAre("March 7, 2026 09:30AM Dentist",
                                            "March 7, 2026 12:00PM Lunch"));
  EXPECT_THAT(folder.Names(), ElementsAre("Ann Smith", "Bob Jones"));
  EXPECT_TRUE(Holds(ServerItems(account.calendar), "SUMMARY:Lunch"));
  EXPECT_TRUE(Holds(ServerItems(account.addressbook), "bob@example.org"));

  // With no change on either side, the second sync must count nothing. An item that was sent or
  // stored without being remembered would turn up here as a new one.
  const SyncResult second = folder.Sync(account);
  EXPECT_EQ(second.outcome, SyncOutcome::kDone) << SyncReportText(second);
  EXPECT_EQ(second.calendar.toLocal, SyncCounts{});
  EXPECT_EQ(second.calendar.toServer, SyncCounts{});
}

}  // namespace
