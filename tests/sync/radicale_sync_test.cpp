// Sync against a real Radicale started for each test: discovery, the first sync both ways,
// changes, deletions and conflicts both ways, an entry moved to another day or a contact
// renamed sent as a change of the same item, a wrong password, what the tables cannot hold, a
// sync cut off before its state was kept, and changes made while the server was away.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QProcess>
#include <QtTest/QTest>

#include "tests/support/sqlite_rows.h"
#include "tests/sync/sync_test_support.h"

namespace {

using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

// The same day the fixture's clock is set to, in the spelling the schedule tables use. The
// server's side of each test writes it as 20260307.
constexpr const char* kToday = "March 7, 2026";

// PutEvent and PutCard act as another client writing straight to the server, a SyncFolder in each
// test is the local side, and Account() joins the two. A test changes one side or both, runs a
// sync, then checks the reported counts and also what each side really holds, since right counts
// alone would not show a wrong item.
class RadicaleSyncTest : public ::testing::Test {
 protected:
  // A fatal failure here keeps googletest from running the test body, so the tests can rely on
  // both collections being there. The server is checked first so that a failed start is reported
  // with its own problem and not as a failed request.
  void SetUp() override {
    ASSERT_TRUE(server.Running()) << server.Problem();
    ASSERT_TRUE(MakeAliceCalendar(server, calendar));
    ASSERT_TRUE(MakeAddressBook(addressbook));
  }

  // Both collection addresses are given outright, while the discovery test starts from the server
  // and user alone. The password is not part of the account: it is a separate argument of Sync.
  SyncAccount Account() const {
    return {.server = server.Base(), .user = "alice", .calendar = calendar,
            .addressbook = addressbook, .idleTimeoutMs = 20000};
  }

  // The name is resolved against an address that ends in a slash, so "dentist.ics" becomes
  // /alice/calendar/dentist.ics; without that slash it would replace the word "calendar". Writing
  // over an existing item is expected to give 201 as well, so the default also serves for changes.
  void PutEvent(const std::string& name, const std::string& text, int expected = 201) {
    EXPECT_EQ(Call("PUT", calendar.resolved(QUrl(QString::fromStdString(name))),
                   QByteArray::fromStdString(text), {{"Content-Type", "text/calendar"}})
                  .status,
              expected);
  }
  void PutCard(const std::string& name, const std::string& text, int expected = 201) {
    EXPECT_EQ(Call("PUT", addressbook.resolved(QUrl(QString::fromStdString(name))),
                   QByteArray::fromStdString(text), {{"Content-Type", "text/vcard"}})
                  .status,
              expected);
  }

  // Members are built in this order: the clock is fixed before the server starts, and the server
  // must stand above the two addresses because their initializers call it. The time is 8:00, so
  // the events at 09:30 and later that day are still ahead.
  ScopedTestClock clock{{2026, 3, 7, 8, 0, 0}};
  RadicaleServer server{"alice", "secret"};
  QUrl calendar = server.At("/alice/calendar/");
  QUrl addressbook = server.At("/alice/contacts/");
};

// The account here has no collection addresses, so whatever comes back was found from the server's
// base address and the user name.
TEST_F(RadicaleSyncTest, DiscoveryFindsThePrincipalAndBothCollections) {
  SyncFolder folder;
  const DiscoveryResult found = folder.Discover({.server = server.Base(), .user = "alice"});
  ASSERT_EQ(found.outcome, SyncOutcome::kDone) << found.message.toStdString();
  EXPECT_EQ(found.principal, server.At("/alice/"));
  std::vector<std::string> collections;
  for (const DiscoveredCollection& c : found.collections) {
    // Kind and address go into one string, so a calendar reported as an address book fails the
    // comparison as surely as a wrong address does. The comparison ignores order, as the server
    // may list its collections in any.
    collections.push_back((c.kind == CollectionKind::kCalendar ? "calendar " : "book ") +
                          c.url.toString().toStdString());
  }
  EXPECT_THAT(collections, UnorderedElementsAre("calendar " + calendar.toString().toStdString(),
                                                "book " + addressbook.toString().toStdString()));

  // The same folder has just succeeded with the right password, so this also checks that nothing
  // found before shows up in a refused answer.
  const DiscoveryResult refused = folder.Discover({.server = server.Base(), .user = "alice"}, "wrong");
  EXPECT_EQ(refused.outcome, SyncOutcome::kAuthFailed);
  EXPECT_TRUE(refused.collections.empty());
}

// Each side starts with one event and one contact the other lacks, so every count below can be
// traced to a single item.
TEST_F(RadicaleSyncTest, FirstSyncTakesBothWaysAndASecondHasNothingToDo) {
  PutEvent("dentist.ics", EventText("dentist-1", "20260307T093000", "Dentist"));
  PutCard("ann.vcf", CardText("ann-1", "Ann Smith", "ann@example.org"));
  SyncFolder folder;
  ASSERT_TRUE(folder.model.Add({kToday, "12:00PM", "Lunch", "with Bob", 0}, {}).Ok());
  folder.AddRecord("Bob Jones", "bob@example.org");

  const SyncResult first = folder.Sync(Account());
  ASSERT_EQ(first.outcome, SyncOutcome::kDone) << SyncReportText(first);
  // The three counts are added, changed and deleted. Dentist comes down and Lunch goes up, one
  // addition each way; Ann and Bob do the same in the address book.
  EXPECT_EQ(first.calendar.toLocal, (SyncCounts{1, 0, 0}));
  EXPECT_EQ(first.calendar.toServer, (SyncCounts{1, 0, 0}));
  EXPECT_EQ(first.addressbook.toLocal, (SyncCounts{1, 0, 0}));
  EXPECT_EQ(first.addressbook.toServer, (SyncCounts{1, 0, 0}));
  EXPECT_THAT(folder.Entries(), ElementsAre("March 7, 2026 09:30AM Dentist",
                                            "March 7, 2026 12:00PM Lunch"));
  EXPECT_THAT(folder.Names(), ElementsAre("Ann Smith", "Bob Jones"));
  const auto events = ServerItems(calendar);
  EXPECT_EQ(events.size(), 2u);
  EXPECT_TRUE(Holds(events, "SUMMARY:Lunch"));
  EXPECT_TRUE(Holds(events, "DESCRIPTION:with Bob"));
  const auto cards = ServerItems(addressbook);
  EXPECT_EQ(cards.size(), 2u);
  EXPECT_TRUE(Holds(cards, "bob@example.org"));

  // Nothing changed in between, so all counts must be zero. If the first run had not kept the
  // state of what it sent, Lunch and Bob would look like news from the server now, or be sent a
  // second time.
  const SyncResult second = folder.Sync(Account());
  ASSERT_EQ(second.outcome, SyncOutcome::kDone) << SyncReportText(second);
  for (const CollectionSyncResult* part : {&second.calendar, &second.addressbook}) {
    EXPECT_EQ(part->toLocal, SyncCounts{});
    EXPECT_EQ(part->toServer, SyncCounts{});
  }
  EXPECT_EQ(ServerItems(calendar).size(), 2u);
  EXPECT_EQ(folder.Entries().size(), 2u);
}

// After a common starting point each side changes one item and deletes another that the other side
// left alone, so both sets of changes must be carried over with no conflict.
TEST_F(RadicaleSyncTest, ChangesAndDeletionsGoBothWays) {
  PutEvent("dentist.ics", EventText("dentist-1", "20260307T093000", "Dentist"));
  PutEvent("gym.ics", EventText("gym-1", "20260307T180000", "Gym"));
  PutCard("ann.vcf", CardText("ann-1", "Ann Smith", "ann@example.org"));
  SyncFolder folder;
  ASSERT_TRUE(folder.model.Add({kToday, "12:00PM", "Lunch", "", 0}, {}).Ok());
  folder.AddRecord("Bob Jones", "bob@example.org");
  ASSERT_EQ(folder.Sync(Account()).outcome, SyncOutcome::kDone);

  // On the server: Dentist moves on a day's text, Gym and Ann go.
  PutEvent("dentist.ics",
           EventText("dentist-1", "20260307T093000", "Dentist and the card",
                     "LOCATION:Main Street 4\r\n"),
           201);
  // A deleted item is simply absent from the server. Only the state kept by the last sync can tell
  // that Gym was once there; without it the local Gym would look like a new entry to be sent up.
  EXPECT_EQ(Call("DELETE", calendar.resolved(QUrl("gym.ics"))).status, 200);
  EXPECT_EQ(Call("DELETE", addressbook.resolved(QUrl("ann.vcf"))).status, 200);
  // Here: Lunch gets a note, Bob goes.
  ScheduleEntry lunch;
  // Edit takes the entry as it stands and the wanted one, so the entry is read first and a copy is
  // changed.
  ASSERT_TRUE(folder.model.ReadEntry({kToday, "12:00PM"}, lunch).Ok());
  ScheduleEntry edited = lunch;
  edited.note = "at the corner";
  ASSERT_TRUE(folder.model.Edit(lunch, edited, {}).Ok());
  // DeleteCurrent works on the record the search has just found, so the search has to succeed
  // first.
  ASSERT_EQ(folder.book.Search("Bob", SearchScope::kName, SearchStart::kFirstRecord).outcome,
            AddressOutcome::kFound);
  ASSERT_TRUE(folder.book.DeleteCurrent().Done());

  const SyncResult result = folder.Sync(Account());
  ASSERT_EQ(result.outcome, SyncOutcome::kDone) << SyncReportText(result);
  // To here: Dentist changed and Gym deleted, thus {0, 1, 1}. To the server: only Lunch's note,
  // thus {0, 1, 0}. In the address book Ann's deletion comes here and Bob's goes out.
  EXPECT_EQ(result.calendar.toLocal, (SyncCounts{0, 1, 1}));
  EXPECT_EQ(result.calendar.toServer, (SyncCounts{0, 1, 0}));
  EXPECT_EQ(result.addressbook.toLocal, (SyncCounts{0, 0, 1}));
  EXPECT_EQ(result.addressbook.toServer, (SyncCounts{0, 0, 1}));
  EXPECT_THAT(folder.Entries(), ElementsAre("March 7, 2026 09:30AM Dentist and the card",
                                            "March 7, 2026 12:00PM Lunch"));
  EXPECT_TRUE(folder.Names().empty());
  const auto events = ServerItems(calendar);
  EXPECT_EQ(events.size(), 2u);
  EXPECT_TRUE(Holds(events, "DESCRIPTION:at the corner"));
  EXPECT_TRUE(ServerItems(addressbook).empty());

  // A local change of an event the server holds more of keeps what the tables do not hold.
  ScheduleEntry dentist;
  // Only the title is edited. The location came with the server's last version, so a sync that
  // wrote the event anew from the tables would lose it.
  ASSERT_TRUE(folder.model.ReadEntry({kToday, "09:30AM"}, dentist).Ok());
  edited = dentist;
  edited.title = "Dentist at ten past";
  ASSERT_TRUE(folder.model.Edit(dentist, edited, {}).Ok());
  ASSERT_EQ(folder.Sync(Account()).outcome, SyncOutcome::kDone);
  // Items are looked up by their path on the server. Had the change been stored under another
  // name, the lookup would give an empty string and the three searches below would fail.
  const std::string stored = ServerItems(calendar)["/alice/calendar/dentist.ics"];
  EXPECT_NE(stored.find("SUMMARY:Dentist at ten past"), std::string::npos) << stored;
  EXPECT_NE(stored.find("LOCATION:Main Street 4"), std::string::npos) << stored;
  EXPECT_NE(stored.find("UID:dentist-1"), std::string::npos) << stored;
}

// Two kinds of conflict at once: an event edited on both sides, and a contact deleted here but
// changed on the server. In both the server's version must win.
TEST_F(RadicaleSyncTest, AConflictKeepsTheServersVersionAndTheLocalOneAside) {
  PutEvent("dentist.ics", EventText("dentist-1", "20260307T093000", "Dentist"));
  PutCard("ann.vcf", CardText("ann-1", "Ann Smith", "ann@example.org"));
  SyncFolder folder;
  ASSERT_EQ(folder.Sync(Account()).outcome, SyncOutcome::kDone);

  PutEvent("dentist.ics", EventText("dentist-1", "20260307T093000", "Dentist (server)"));
  ScheduleEntry dentist;
  ASSERT_TRUE(folder.model.ReadEntry({kToday, "09:30AM"}, dentist).Ok());
  ScheduleEntry mine = dentist;
  mine.note = "my own note";
  ASSERT_TRUE(folder.model.Edit(dentist, mine, {}).Ok());
  // Deleted here, changed there.
  PutCard("ann.vcf", CardText("ann-1", "Ann Smith", "ann@new.example.org"));
  ASSERT_EQ(folder.book.Search("Ann", SearchScope::kName, SearchStart::kFirstRecord).outcome,
            AddressOutcome::kFound);
  ASSERT_TRUE(folder.book.DeleteCurrent().Done());

  const SyncResult result = folder.Sync(Account());
  // Conflicts make the sync end as partly done, even though each was settled, so that the user
  // learns a local change was set aside.
  EXPECT_EQ(result.outcome, SyncOutcome::kPartly) << SyncReportText(result);
  ASSERT_EQ(result.calendar.conflicts.size(), 1u);
  EXPECT_NE(result.calendar.conflicts[0].find("Dentist"), std::string::npos);
  ASSERT_EQ(result.addressbook.conflicts.size(), 1u);
  // The local edit must not go up: sending it would overwrite the other client's newer title.
  EXPECT_EQ(result.calendar.toServer, SyncCounts{});
  EXPECT_THAT(folder.Entries(), ElementsAre("March 7, 2026 09:30AM Dentist (server)"));
  // Ann is back although she was deleted here, because the server's change outweighs the local
  // deletion.
  EXPECT_THAT(folder.Names(), ElementsAre("Ann Smith"));
  EXPECT_TRUE(Holds(ServerItems(calendar), "SUMMARY:Dentist (server)"));
  EXPECT_TRUE(Holds(ServerItems(addressbook), "ann@new.example.org"));
  // The local version is kept, not lost.
  const auto kept = QueryRows(kSyncStateFileName, "SELECT name, local FROM davconflict ORDER BY id");
  // One row for each conflict, the event's before the contact's, as the calendar is handled first.
  // The columns of a row are joined by a bar.
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_NE(kept[0].find("my own note"), std::string::npos) << kept[0];
  // Nothing follows the bar because a contact deleted here has no local version left to keep.
  EXPECT_EQ(kept[1], "Ann Smith|");
}

// The event carries fields the tables have no place for, so the test can tell an item changed in
// place from one deleted and written anew.
TEST_F(RadicaleSyncTest, AnEntryMovedHereStaysTheSameItemWithWhatOnlyTheServerHolds) {
  PutEvent("dentist.ics", EventText("dentist-1", "20260307T093000", "Dentist",
                                    "DTEND:20260307T110000\r\nCATEGORIES:Health\r\n"
                                    "X-OTHER-CLIENT:kept\r\nSEQUENCE:3\r\n"));
  PutCard("ann.vcf", CardText("ann-1", "Ann Smith", "ann@example.org"));
  SyncFolder folder;
  ASSERT_EQ(folder.Sync(Account()).outcome, SyncOutcome::kDone);

  ScheduleEntry dentist;
  ASSERT_TRUE(folder.model.ReadEntry({kToday, "09:30AM"}, dentist).Ok());
  ScheduleEntry moved = dentist;
  // Day and time change together, so the entry is no longer found where the last sync left it. It
  // must still be matched to dentist.ics and not be taken for one deletion and one addition.
  moved.date = "March 8, 2026";
  moved.time = "10:00AM";
  ASSERT_TRUE(folder.model.Edit(dentist, moved, {}).Ok());
  ASSERT_EQ(folder.book.Search("Ann", SearchScope::kName, SearchStart::kFirstRecord).outcome,
            AddressOutcome::kFound);
  // This is a copy of the current record; Change then writes it back over the record the search
  // found.
  AddressRecord renamed = *folder.book.Current().record;
  renamed[AddressField::kName] = "Ann Jones";
  ASSERT_TRUE(folder.book.Change(renamed).Done());

  const SyncResult result = folder.Sync(Account());
  ASSERT_EQ(result.outcome, SyncOutcome::kDone) << SyncReportText(result);
  // One change and no addition or deletion is the proof that the item kept its identity through
  // the move.
  EXPECT_EQ(result.calendar.toServer, (SyncCounts{0, 1, 0}));
  EXPECT_EQ(result.addressbook.toServer, (SyncCounts{0, 1, 0}));
  const auto events = ServerItems(calendar);
  ASSERT_EQ(events.size(), 1u);
  const std::string& event = events.begin()->second;
  EXPECT_EQ(events.begin()->first, "/alice/calendar/dentist.ics");
  // The event ran from 09:30 to 11:00, which is 90 minutes, so it is sent as starting on March 8
  // at 10:00 with a duration of PT1H30M. The old end would now lie before the new start. The
  // sequence number goes from 3 to 4 so that other clients see a newer revision.
  for (const char* kept : {"UID:dentist-1", "CATEGORIES:Health", "X-OTHER-CLIENT:kept",
                           "20260308T100000", "DURATION:PT1H30M", "SEQUENCE:4"})
    EXPECT_NE(event.find(kept), std::string::npos) << kept << " in\n" << event;
  // Neither the old start nor the old end may remain.
  EXPECT_EQ(event.find("20260307T"), std::string::npos) << event;
  const auto cards = ServerItems(addressbook);
  ASSERT_EQ(cards.size(), 1u);
  EXPECT_EQ(cards.begin()->first, "/alice/contacts/ann.vcf");
  EXPECT_TRUE(Holds(cards, "Ann Jones"));

  // The item just sent must not come back as a change made on the server.
  const SyncResult after = folder.Sync(Account());
  EXPECT_EQ(after.calendar.toLocal, SyncCounts{});
  EXPECT_EQ(after.calendar.toServer, SyncCounts{});
  EXPECT_THAT(folder.Entries(), ElementsAre("March 8, 2026 10:00AM Dentist"));
  EXPECT_THAT(folder.Names(), ElementsAre("Ann Jones"));
}

// Each side holds an item the other lacks, so a sync that went on in spite of the refusal would
// show in the entries or on the server.
TEST_F(RadicaleSyncTest, AWrongPasswordIsRefusedAndChangesNothing) {
  PutEvent("dentist.ics", EventText("dentist-1", "20260307T093000", "Dentist"));
  SyncFolder folder;
  ASSERT_TRUE(folder.model.Add({kToday, "12:00PM", "Lunch", "", 0}, {}).Ok());
  const SyncResult result = folder.Sync(Account(), "not the password");
  EXPECT_EQ(result.outcome, SyncOutcome::kAuthFailed);
  EXPECT_FALSE(result.message.isEmpty());
  // The message is shown to the user, so the password that was tried must not be repeated in it.
  EXPECT_EQ(result.message.indexOf("not the password"), -1);
  EXPECT_THAT(folder.Entries(), ElementsAre("March 7, 2026 12:00PM Lunch"));
  EXPECT_EQ(ServerItems(calendar).size(), 1u);
}

// Two events want the same day and time, where the tables hold one entry, and a third has a title
// of 120 characters, longer than they take.
TEST_F(RadicaleSyncTest, WhatTheTablesCannotHoldStaysOnTheServerAndIsListed) {
  const std::string longTitle(120, 'x');
  PutEvent("first.ics", EventText("first", "20260307T100000", "First at ten"));
  PutEvent("second.ics", EventText("second", "20260307T100000", "Second at ten"));
  PutEvent("long.ics", EventText("long", "20260308T100000", longTitle));
  SyncFolder folder;
  const SyncResult result = folder.Sync(Account());
  EXPECT_EQ(result.outcome, SyncOutcome::kPartly) << SyncReportText(result);
  // Two are listed but two entries are also stored: one of the ten o'clock events found no place,
  // while the long one was stored shortened and is listed for what was cut. That is why it can be
  // read and edited below.
  EXPECT_EQ(result.calendar.refused.size(), 2u) << SyncReportText(result);
  EXPECT_EQ(folder.Entries().size(), 2u);

  // A change here to the shortened one is not sent over the whole title.
  ScheduleEntry shortened;
  ASSERT_TRUE(folder.model.ReadEntry({"March 8, 2026", "10:00AM"}, shortened).Ok());
  ScheduleEntry edited = shortened;
  edited.note = "changed here";
  ASSERT_TRUE(folder.model.Edit(shortened, edited, {}).Ok());
  const SyncResult again = folder.Sync(Account());
  // The edit waits in the queue. Sending it would put the shortened title over the full one on the
  // server.
  EXPECT_EQ(again.calendar.toServer, SyncCounts{});
  EXPECT_EQ(again.calendar.queued, 1);

  const auto events = ServerItems(calendar);
  EXPECT_EQ(events.size(), 3u);
  EXPECT_TRUE(Holds(events, "SUMMARY:First at ten"));
  EXPECT_TRUE(Holds(events, "SUMMARY:Second at ten"));
  EXPECT_TRUE(Holds(events, longTitle.substr(0, 70)));
  EXPECT_FALSE(Holds(events, "changed here"));
}

// A run may end after the items are stored but before the state is, so the next run has to
// recognize items that both sides already hold.
TEST_F(RadicaleSyncTest, ASyncCutOffBeforeItsStateWasKeptResumesWithoutDuplicates) {
  PutEvent("dentist.ics", EventText("dentist-1", "20260307T093000", "Dentist"));
  PutCard("ann.vcf", CardText("ann-1", "Ann Smith", "ann@example.org"));
  SyncFolder folder;
  ASSERT_TRUE(folder.model.Add({kToday, "12:00PM", "Lunch", "", 0}, {}).Ok());
  folder.AddRecord("Bob Jones", "bob@example.org");
  ASSERT_EQ(folder.Sync(Account()).outcome, SyncOutcome::kDone);

  // As if the run had been killed after storing and sending everything, before keeping any of
  // it: the tables and the server hold all, the state nothing.
  QueryRows(kSyncStateFileName, "DELETE FROM davitem", SQLITE_OPEN_READWRITE);
  // With both tables emptied the next sync knows neither the items nor the collection, as if it
  // were the first, though nothing is missing on either side.
  QueryRows(kSyncStateFileName, "DELETE FROM davcollection", SQLITE_OPEN_READWRITE);

  // To a sync without state all four items look new on both sides. Copying them blindly would
  // leave four events and four contacts instead of two of each.
  const SyncResult resumed = folder.Sync(Account());
  ASSERT_EQ(resumed.outcome, SyncOutcome::kDone) << SyncReportText(resumed);
  EXPECT_THAT(folder.Entries(), ElementsAre("March 7, 2026 09:30AM Dentist",
                                            "March 7, 2026 12:00PM Lunch"));
  EXPECT_THAT(folder.Names(), ElementsAre("Ann Smith", "Bob Jones"));
  EXPECT_EQ(ServerItems(calendar).size(), 2u);
  EXPECT_EQ(ServerItems(addressbook).size(), 2u);

  // The resumed run must have written the state again, otherwise this one would still find
  // something to do.
  const SyncResult after = folder.Sync(Account());
  EXPECT_EQ(after.outcome, SyncOutcome::kDone);
  EXPECT_EQ(after.calendar.toServer, SyncCounts{});
  EXPECT_EQ(after.calendar.toLocal, SyncCounts{});
}

// The first sync, with nothing on either side, sets the starting state, so the two additions that
// follow are plain local changes.
TEST_F(RadicaleSyncTest, ChangesMadeWhileTheServerWasAwayAreQueuedAndSentNext) {
  SyncFolder folder;
  ASSERT_EQ(folder.Sync(Account()).outcome, SyncOutcome::kDone);
  ASSERT_TRUE(folder.model.Add({kToday, "12:00PM", "Lunch", "", 0}, {}).Ok());
  folder.AddRecord("Bob Jones", "bob@example.org");

  server.Pause();
  const SyncResult offline = folder.Sync(Account());
  EXPECT_EQ(offline.outcome, SyncOutcome::kUnreachable);
  // Only Lunch is counted: the sync stops at the calendar and does not get as far as Bob.
  EXPECT_EQ(offline.calendar.queued, 1);
  // The calendar's change waits in the queue; the address book was not reached.
  EXPECT_EQ(QueryRows(kSyncStateFileName, "SELECT kind FROM davqueue").size(), 1u);
  ASSERT_TRUE(server.Resume()) << server.Problem();

  const SyncResult back = folder.Sync(Account());
  ASSERT_EQ(back.outcome, SyncOutcome::kDone) << SyncReportText(back);
  EXPECT_EQ(back.calendar.toServer, (SyncCounts{1, 0, 0}));
  // Bob goes up although he was never in the queue, so local changes are found by comparing with
  // the kept state and not from the queue alone.
  EXPECT_EQ(back.addressbook.toServer, (SyncCounts{1, 0, 0}));
  EXPECT_TRUE(Holds(ServerItems(calendar), "SUMMARY:Lunch"));
  // What has been sent must leave the queue, or it would be sent again by the next sync.
  EXPECT_TRUE(QueryRows(kSyncStateFileName, "SELECT key FROM davqueue").empty());
}

// A status of -1 stands for a tool that crashed or did not finish in time, which none of the exit
// codes expected below can be mistaken for.
struct ToolRun {
  int status = -1;
  std::string output;
};

// The tool runs inside the folder, so it finds the settings there and the password file can be
// given by its bare name. Both output channels are merged, so the checks that no password is
// printed cover error messages too.
ToolRun RunDavSync(const std::string& folder, const QStringList& arguments) {
  QProcess tool;
  tool.setWorkingDirectory(QString::fromStdString(folder));
  tool.setProcessChannelMode(QProcess::MergedChannels);
  tool.start(DAV_SYNC_PROGRAM, arguments);
  ToolRun run;
  // A tool that hangs is killed and waited for, so that no process outlives the QProcess object;
  // the caller then gets -1 and no output.
  if (!tool.waitForFinished(60000)) {
    tool.kill();
    tool.waitForFinished(5000);
    return run;
  }
  // An exit code means something only after a normal exit.
  run.status = tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
  run.output = tool.readAll().toStdString();
  return run;
}

TEST_F(RadicaleSyncTest, DavSyncSyncsTheFoldersAccountOnceAndSaysWhatItDid) {
  PutEvent("dentist.ics", EventText("dentist-1", "20260307T093000", "Dentist"));
  SyncFolder folder;
  ASSERT_TRUE(folder.model.Add({kToday, "12:00PM", "Lunch", "", 0}, {}).Ok());
  const std::string settings = "[SYNC]\nserver=" + server.Base().toString().toStdString() +
                               "\nuser=alice\ncalendar=" + calendar.toString().toStdString() +
                               "\naddressbook=" + addressbook.toString().toStdString() + "\n";
  WriteFile(folder.dir.Path() / "solven.ini", settings);
  // The file ends in a newline that is not part of the password, and the sync below still signs
  // in.
  WriteFile(folder.dir.Path() / "password", "secret\n");
  WriteFile(folder.dir.Path() / "wrong", "guess\n");

  const ToolRun synced = RunDavSync(folder.dir.Text(), {"--password-file", "password"});
  EXPECT_EQ(synced.status, 0) << synced.output;
  EXPECT_NE(synced.output.find("from the server: 1 added, 0 changed, 0 deleted"), std::string::npos)
      << synced.output;
  EXPECT_NE(synced.output.find("to the server: 1 added, 0 changed, 0 deleted"), std::string::npos)
      << synced.output;
  EXPECT_EQ(synced.output.find("secret"), std::string::npos);
  // The tool only reads the settings; the user's file must stay byte for byte the same.
  EXPECT_EQ(ReadFile(folder.dir.Path() / "solven.ini"), settings);
  EXPECT_THAT(folder.Entries(), ElementsAre("March 7, 2026 09:30AM Dentist",
                                            "March 7, 2026 12:00PM Lunch"));
  EXPECT_EQ(ServerItems(calendar).size(), 2u);

  const ToolRun refused = RunDavSync(folder.dir.Text(), {"--password-file", "wrong"});
  EXPECT_EQ(refused.status, 1) << refused.output;
  EXPECT_NE(refused.output.find("refused the user name or password"), std::string::npos)
      << refused.output;
  EXPECT_EQ(refused.output.find("guess"), std::string::npos);

  // Settings without a sync section give 2, apart from the 1 of a sync that was tried and refused,
  // so a script can tell a missing setup from a failure.
  WriteFile(folder.dir.Path() / "solven.ini", "[PHOTO]\nstyle=1\n");
  EXPECT_EQ(RunDavSync(folder.dir.Text(), {"--password-file", "password"}).status, 2);
}

// The number of items of a collection, from its listing alone.
int ServerCount(const QUrl& collection) {
  QString error;
  const auto answer = ReadMultistatus(
      Call("PROPFIND", collection, PropfindEtagsBody(), {{"Depth", "1"}}).body, error);
  // An unreadable answer gives -1, which can neither meet the kill condition below nor equal an
  // expected count.
  if (!answer) return -1;
  int count = 0;
  // A listing of depth 1 also names the collection itself, which is not an item and must not be
  // counted.
  for (const DavResponse& response : answer->responses)
    count += response.isCollection || response.etag.isEmpty() ? 0 : 1;
  return count;
}

// Unlike the test that empties the state tables, this one kills the real program at two points and
// lets the next run pick up whatever was on disk.
TEST_F(RadicaleSyncTest, DavSyncKilledInTheMiddleResumesWithoutDuplicates) {
  constexpr int kEach = 120;
  // Gives every event its own minute, since two at one time would be refused by the tables. For i
  // = 75 the hour is 8 + 1 and the minute 15, giving "091500"; the last, 119, gives "095900".
  auto minute = [](int i) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d%02d00", 8 + i / 60, i % 60);
    return std::string(text);
  };
  for (int i = 0; i < kEach; ++i) {
    PutEvent("s" + std::to_string(i) + ".ics",
             EventText("s" + std::to_string(i), "20260310T" + minute(i), "There " + std::to_string(i)));
  }
  SyncFolder folder;
  for (int i = 0; i < kEach; ++i) {
    char time[16];
    // The hour is 8 or 9 for all 120 entries, so AM always holds. They lie on March 11 and the
    // server's on March 10, so no time is wanted twice.
    std::snprintf(time, sizeof time, "%02d:%02dAM", 8 + i / 60, i % 60);
    ASSERT_TRUE(folder.model.Add({"March 11, 2026", time, "Here " + std::to_string(i), "", 0}, {}).Ok());
  }
  WriteFile(folder.dir.Path() / "solven.ini",
            "[SYNC]\nserver=" + server.Base().toString().toStdString() + "\nuser=alice\ncalendar=" +
                calendar.toString().toStdString() + "\n");
  WriteFile(folder.dir.Path() / "password", "secret\n");

  // Killed once while it stores the server's items, and once while it sends its own.
  const std::vector<std::function<bool()>> killWhen = {
      [&] { return folder.Entries().size() > kEach + 20u; },
      [&] { return ServerCount(calendar) > kEach + 20; }};
  for (const auto& due : killWhen) {
    QProcess tool;
    tool.setWorkingDirectory(QString::fromStdString(folder.dir.Text()));
    tool.start(DAV_SYNC_PROGRAM, {"--password-file", "password"});
    ASSERT_TRUE(tool.waitForStarted(10000));
    (void)QTest::qWaitFor([&] { return tool.state() == QProcess::NotRunning || due(); }, 30000);
    // The tool gets no chance to finish or tidy up, so only what it had already written remains
    // for the next start.
    tool.kill();
    tool.waitForFinished(10000);
  }

  const ToolRun resumed = RunDavSync(folder.dir.Text(), {"--password-file", "password"});
  EXPECT_EQ(resumed.status, 0) << resumed.output;
  // 120 from each side make 240 on both. More would mean that an item was taken or sent again
  // after a kill.
  EXPECT_EQ(folder.Entries().size(), 2u * kEach);
  EXPECT_EQ(ServerCount(calendar), 2 * kEach);
  const ToolRun after = RunDavSync(folder.dir.Text(), {"--password-file", "password"});
  EXPECT_EQ(after.status, 0) << after.output;
  EXPECT_NE(after.output.find("from the server: 0 added, 0 changed, 0 deleted"), std::string::npos)
      << after.output;
  EXPECT_NE(after.output.find("to the server: 0 added, 0 changed, 0 deleted"), std::string::npos)
      << after.output;
}

}  // namespace
