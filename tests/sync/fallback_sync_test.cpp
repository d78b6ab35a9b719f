// Sync with a collection that refuses sync-collection (ETag listing and multiget: changes,
// deletions and a conflict both ways), and what a sync with nothing to do asks: only the
// collection's last-modified, until it moves, an item shows it lags, an hour passes, or the
// tables change, also behind the program's back.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/support/sqlite_rows.h"
#include "tests/sync/fake_dav_collection.h"
#include "tests/sync/sync_test_support.h"

namespace {

using ::testing::ElementsAre;

constexpr const char* kToday = "March 7, 2026";

class FakeCollectionSyncTest : public ::testing::Test {
 protected:
  SyncAccount Account() const {
    return {.server = fake.Base(), .user = "alice", .calendar = fake.Url(), .idleTimeoutMs = 20000};
  }
  SyncResult Sync() { return folder.Sync(Account()); }
  // The requests of the last sync, as "METHOD depth".
  std::vector<std::string> RequestsSince(qsizetype from) const {
    std::vector<std::string> lines;
    for (qsizetype i = from; i < fake.Requests().size(); ++i) {
      const FakeRequest& r = fake.Requests()[i];
      std::string line = r.method.toStdString();
      if (r.headers.count("depth")) line += " " + r.headers.at("depth").toStdString();
      if (r.body.contains("sync-collection")) line += " sync-collection";
      lines.push_back(line);
    }
    return lines;
  }

  ScopedTestClock clock{{2026, 3, 7, 8, 0, 0}};
  FakeDavCollection fake;
  SyncFolder folder;
};

TEST_F(FakeCollectionSyncTest, WithoutSyncCollectionChangesDeletionsAndConflictsGoByEtags) {
  fake.offerSyncCollection = false;
  fake.Put("dentist.ics", EventText("dentist-1", "20260307T093000", "Dentist"));
  fake.Put("gym.ics", EventText("gym-1", "20260307T180000", "Gym"));
  fake.Put("talk.ics", EventText("talk-1", "20260307T150000", "Talk"));
  ASSERT_TRUE(folder.model.Add({kToday, "12:00PM", "Lunch", "", 0}, {}).Ok());
  const SyncResult first = Sync();
  ASSERT_EQ(first.outcome, SyncOutcome::kDone) << SyncReportText(first);
  EXPECT_EQ(first.calendar.toLocal, (SyncCounts{3, 0, 0}));
  EXPECT_EQ(first.calendar.toServer, (SyncCounts{1, 0, 0}));
  EXPECT_THAT(RequestsSince(0),
              ::testing::IsSupersetOf({"REPORT 0 sync-collection", "PROPFIND 1", "REPORT 1", "PUT"}));

  // There: Dentist changes, Gym goes. Here: Lunch gets a note; Talk changes on both sides.
  fake.Put("dentist.ics", EventText("dentist-1", "20260307T093000", "Dentist moved"));
  fake.Remove("gym.ics");
  fake.Put("talk.ics", EventText("talk-1", "20260307T150000", "Talk (server)"));
  for (const auto& [time, note] : {std::pair{"12:00PM", "at the corner"}, {"15:00PM", "mine"}}) {
    ScheduleEntry entry;
    ASSERT_TRUE(folder.model.ReadEntry({kToday, time}, entry).Ok());
    ScheduleEntry edited = entry;
    edited.note = note;
    ASSERT_TRUE(folder.model.Edit(entry, edited, {}).Ok());
  }
  const SyncResult second = Sync();
  EXPECT_EQ(second.outcome, SyncOutcome::kPartly) << SyncReportText(second);
  EXPECT_EQ(second.calendar.toLocal, (SyncCounts{0, 2, 1}));
  EXPECT_EQ(second.calendar.toServer, (SyncCounts{0, 1, 0}));
  ASSERT_EQ(second.calendar.conflicts.size(), 1u);
  EXPECT_NE(second.calendar.conflicts[0].find("Talk"), std::string::npos);
  EXPECT_THAT(folder.Entries(), ElementsAre("March 7, 2026 09:30AM Dentist moved",
                                            "March 7, 2026 12:00PM Lunch",
                                            "March 7, 2026 15:00PM Talk (server)"));
  EXPECT_TRUE(Holds(fake.Items(), "DESCRIPTION:at the corner"));
  EXPECT_FALSE(Holds(fake.Items(), "DESCRIPTION:mine"));
  const auto kept = QueryRows(kSyncStateFileName, "SELECT local FROM davconflict");
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_NE(kept[0].find("mine"), std::string::npos);

  // A deletion here goes out with the ETag it was listed with.
  ScheduleEntry lunch;
  ASSERT_TRUE(folder.model.ReadEntry({kToday, "12:00PM"}, lunch).Ok());
  ASSERT_TRUE(folder.model.Delete(lunch).Ok());
  const qsizetype before = fake.Requests().size();
  const SyncResult third = Sync();
  EXPECT_EQ(third.outcome, SyncOutcome::kDone) << SyncReportText(third);
  EXPECT_EQ(third.calendar.toServer, (SyncCounts{0, 0, 1}));
  EXPECT_EQ(fake.Items().size(), 2u);
  ASSERT_EQ(fake.Requests().back().method, "DELETE");
  EXPECT_EQ(fake.Requests().back().headers.count("if-match"), 1u);
  EXPECT_GT(fake.Requests().size(), before);
}

// An event of several days is one item of several records (the days after the first at
// 12:00AM, whose date texts sort before the first's). A change of its first day goes out as a
// change of the same event at its own start, and every day stays the item's.
TEST_F(FakeCollectionSyncTest, AnEventOfSeveralDaysChangedHereKeepsItsStartAndAllItsDays) {
  fake.Put("trip.ics", EventText("trip-1", "20260309T220000", "Trip", "DTEND:20260311T020000\r\n"));
  ASSERT_EQ(Sync().outcome, SyncOutcome::kDone);
  EXPECT_THAT(folder.Entries(), ElementsAre("March 10, 2026 00:00AM Trip",
                                            "March 11, 2026 00:00AM Trip",
                                            "March 9, 2026 22:00PM Trip"));
  ScheduleEntry start;
  ASSERT_TRUE(folder.model.ReadEntry({"March 9, 2026", "22:00PM"}, start).Ok());
  ScheduleEntry edited = start;
  edited.note = "passports";
  ASSERT_TRUE(folder.model.Edit(start, edited, {}).Ok());
  const SyncResult sent = Sync();
  ASSERT_EQ(sent.outcome, SyncOutcome::kDone) << SyncReportText(sent);
  EXPECT_EQ(sent.calendar.toServer, (SyncCounts{0, 1, 0}));
  ASSERT_EQ(fake.Items().size(), 1u);
  EXPECT_TRUE(Holds(fake.Items(), "DESCRIPTION:passports"));
  EXPECT_TRUE(Holds(fake.Items(), "DTSTART:20260309T220000"));
  EXPECT_FALSE(Holds(fake.Items(), "DTSTART:20260310"));
  // Nothing is left to send: no day of the event is taken for a new one.
  const SyncResult again = Sync();
  ASSERT_EQ(again.outcome, SyncOutcome::kDone) << SyncReportText(again);
  EXPECT_EQ(again.calendar.toServer, (SyncCounts{0, 0, 0}));
  EXPECT_EQ(fake.Items().size(), 1u);
}

TEST_F(FakeCollectionSyncTest, NothingToDoAsksOnlyForTheLastModifiedUntilSomethingMoves) {
  fake.offerSyncCollection = false;
  fake.collectionModified = "Fri, 06 Mar 2026 08:00:00 GMT";
  fake.serverDate = "Sat, 07 Mar 2026 08:00:00 GMT";
  fake.Put("dentist.ics", EventText("dentist-1", "20260307T093000", "Dentist"),
           "Fri, 06 Mar 2026 07:00:00 GMT");
  ASSERT_TRUE(folder.model.Add({kToday, "12:00PM", "Lunch", "", 0}, {}).Ok());
  ASSERT_EQ(Sync().outcome, SyncOutcome::kDone);
  // What the first sync sent moved the server; what it stored moved the tables.
  fake.collectionModified = "Fri, 06 Mar 2026 09:00:00 GMT";
  const SyncResult second = Sync();
  ASSERT_EQ(second.outcome, SyncOutcome::kDone) << SyncReportText(second);

  qsizetype before = fake.Requests().size();
  const SyncResult idle = Sync();
  EXPECT_EQ(idle.outcome, SyncOutcome::kDone) << SyncReportText(idle);
  EXPECT_THAT(RequestsSince(before), ElementsAre("PROPFIND 0"));

  // Changed by another program: found from the tables' files, sent though the server is still.
  QueryRows("schedule.db", "UPDATE schedule SET Note = 'from the tool' WHERE Time = '12:00PM'",
            SQLITE_OPEN_READWRITE);
  before = fake.Requests().size();
  const SyncResult tool = Sync();
  EXPECT_EQ(tool.calendar.toServer, (SyncCounts{0, 1, 0})) << SyncReportText(tool);
  EXPECT_THAT(RequestsSince(before), ElementsAre("PROPFIND 0", "PUT"));
  EXPECT_TRUE(Holds(fake.Items(), "DESCRIPTION:from the tool"));

  // Changed there: the last-modified moves and the change is listed.
  fake.collectionModified = "Fri, 06 Mar 2026 10:00:00 GMT";
  const SyncResult settle = Sync();
  ASSERT_EQ(settle.outcome, SyncOutcome::kDone) << SyncReportText(settle);
  fake.Put("dentist.ics", EventText("dentist-1", "20260307T093000", "Dentist at nine"),
           "Fri, 06 Mar 2026 10:30:00 GMT");
  fake.collectionModified = "Fri, 06 Mar 2026 10:30:00 GMT";
  const SyncResult there = Sync();
  EXPECT_EQ(there.calendar.toLocal, (SyncCounts{0, 1, 0})) << SyncReportText(there);

  // A change the last-modified does not show is found within the hour all the same.
  ASSERT_EQ(Sync().outcome, SyncOutcome::kDone);
  fake.Put("dentist.ics", EventText("dentist-1", "20260307T093000", "Dentist at half past"),
           "Fri, 06 Mar 2026 10:30:00 GMT");
  EXPECT_EQ(Sync().calendar.toLocal, SyncCounts{});
  clock.Set({2026, 3, 7, 9, 0, 1});
  EXPECT_EQ(Sync().calendar.toLocal, (SyncCounts{0, 1, 0}));
  EXPECT_THAT(folder.Entries(), ElementsAre("March 7, 2026 09:30AM Dentist at half past",
                                            "March 7, 2026 12:00PM Lunch"));

  // A sync the user asks for lists the server's changes at once.
  fake.Put("dentist.ics", EventText("dentist-1", "20260307T093000", "Dentist at ten"),
           "Fri, 06 Mar 2026 10:30:00 GMT");
  EXPECT_EQ(Sync().calendar.toLocal, SyncCounts{});
  before = fake.Requests().size();
  const SyncResult asked = folder.Sync(Account(), "secret", 60000, ServerListing::kAlways);
  EXPECT_EQ(asked.calendar.toLocal, (SyncCounts{0, 1, 0})) << SyncReportText(asked);
  EXPECT_GT(fake.Requests().size() - before, 1);
}

TEST_F(FakeCollectionSyncTest, ALastModifiedThatLagsItsItemsOrIsRecentIsNotTrusted) {
  struct Case {
    const char* name;
    std::string itemModified;
    std::string serverDate;
  };
  for (const Case& c : {Case{"an item newer than its collection", "Sat, 07 Mar 2026 07:00:00 GMT",
                             "Sat, 07 Mar 2026 08:00:00 GMT"},
                        Case{"the same second as the server's clock", "",
                             "Fri, 06 Mar 2026 08:00:01 GMT"}}) {
    FakeDavCollection server;
    server.offerSyncCollection = false;
    server.collectionModified = "Fri, 06 Mar 2026 08:00:00 GMT";
    server.serverDate = c.serverDate;
    server.Put("dentist.ics", EventText("dentist-1", "20260307T093000", "Dentist"), c.itemModified);
    SyncFolder other;
    const SyncAccount account{.server = server.Base(), .user = "alice", .calendar = server.Url()};
    for (int i = 0; i < 3; ++i) ASSERT_EQ(other.Sync(account).outcome, SyncOutcome::kDone) << c.name;
    const qsizetype before = server.Requests().size();
    ASSERT_EQ(other.Sync(account).outcome, SyncOutcome::kDone) << c.name;
    EXPECT_GT(server.Requests().size(), before + 1) << c.name << ": the items were not listed";
  }
}

}  // namespace
