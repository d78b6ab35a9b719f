// Subscribed calendars: the addresses taken, fetching a feed from a local server with its
// validators (200, 304, errors, redirects, a silent server) and the events kept per day.
#include <gtest/gtest.h>

#include <QtTest/QTest>

#include <optional>

#include "schedule/calendar_date.h"
#include "sync/subscriptions.h"
#include "tests/support/temp_dir.h"
#include "tests/sync/dav_servers.h"

namespace {

// A whole-day event on January 1 and a weekly one from January 7 with no end, so both a single and
// a repeating event can be looked up by day.
const QByteArray kFeed =
    "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n"
    "BEGIN:VEVENT\r\nUID:new-year@test\r\nDTSTART;VALUE=DATE:20300101\r\n"
    "SUMMARY:New Year\r\nEND:VEVENT\r\n"
    "BEGIN:VEVENT\r\nUID:club@test\r\nDTSTART:20300107T190000\r\nRRULE:FREQ=WEEKLY\r\n"
    "SUMMARY:Chess club\r\nEND:VEVENT\r\n"
    "END:VCALENDAR\r\n";

// Has no event in common with kFeed, so anything left over from the old copy shows up at once.
const QByteArray kChangedFeed =
    "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n"
    "BEGIN:VEVENT\r\nUID:school@test\r\nDTSTART;VALUE=DATE:20300902\r\n"
    "SUMMARY:School starts\r\nEND:VEVENT\r\n"
    "END:VCALENDAR\r\n";

// Handed to every fetch as the current day, so the results do not depend on when the tests run.
constexpr CalendarDate kToday{.year = 2030, .day = 1, .month = 1};

// The day comes first: Day(4, 3) is March 4. The casts are needed because braces do not allow an
// int to be narrowed.
CalendarDate Day(int day, int month) {
  return {.year = 2030, .day = std::uint8_t(day), .month = std::uint8_t(month)};
}

// The order of the members matters. The temporary folder becomes the current one before the
// constructor's body opens the store, so the file lands there; the fetcher refers to the store and
// so comes after it. They are destroyed in reverse, the folder last.
struct FeedFolder {
  FeedFolder() { EXPECT_TRUE(store.Open(kSubscriptionsFileName, error)) << error; }

  // Turns the fetcher's signal into a plain return value by running the event loop until the
  // answer arrives. The slot is connected before the fetch starts, so that no answer can be
  // missed.
  FeedResult Fetch(int id) {
    std::optional<FeedResult> answer;
    const auto connection = QObject::connect(&fetcher, &SubscriptionFetcher::fetched, &fetcher,
                                             [&](const FeedResult& result) { answer = result; });
    fetcher.Fetch(id, kToday);
    (void)QTest::qWaitFor([&] { return answer.has_value(); }, 20000);
    // The slot writes to a local variable by reference, so it must be gone before this method
    // returns; a late answer would otherwise write to a dead variable.
    QObject::disconnect(connection);
    EXPECT_TRUE(answer.has_value()) << "the fetch did not answer in time";
    // None of the tests expects this outcome, so a fetch that timed out also fails the caller's
    // own check.
    return answer.value_or(FeedResult{.outcome = FeedOutcome::kLocalFailed});
  }

  std::vector<std::string> TitlesOn(CalendarDate day) {
    std::vector<SubscribedEntry> entries;
    EXPECT_TRUE(store.EntriesOn(day, entries));
    std::vector<std::string> titles;
    for (const SubscribedEntry& entry : entries) titles.push_back(entry.event.entry.title);
    return titles;
  }

  ScopedTempCurrentDir dir;
  std::string error;
  SubscriptionStore store;
  SubscriptionFetcher fetcher{store};
};

using Titles = std::vector<std::string>;

}  // namespace

// Webcal is rewritten to https, spaces around the address are dropped and the scheme may be in
// capitals. Plain http passes only for this machine, and an address with a user name and password
// in it is refused.
TEST(SubscriptionAddress, TakesHttpsAndWebcalAndLoopbackHttpOnly) {
  const struct {
    const char* text;
    const char* taken;  // nullptr: refused
  } cases[] = {
      {"webcal://example.org/holidays.ics", "https://example.org/holidays.ics"},
      {"  https://example.org/h.ics ", "https://example.org/h.ics"},
      {"WEBCAL://example.org/h.ics", "https://example.org/h.ics"},
      {"http://127.0.0.1:8080/h.ics", "http://127.0.0.1:8080/h.ics"},
      {"http://example.org/h.ics", nullptr},
      {"ftp://example.org/h.ics", nullptr},
      {"file:///etc/passwd", nullptr},
      {"holidays.ics", nullptr},
      {"https://ann:pw@example.org/h.ics", nullptr},
      {"", nullptr},
  };
  for (const auto& c : cases) {
    // Filled when an address is refused, so the user can be told the reason; a refusal without one
    // fails the test.
    QString why;
    const auto url = SubscriptionAddress(QString::fromUtf8(c.text), why);
    if (c.taken) {
      ASSERT_TRUE(url.has_value()) << c.text;
      EXPECT_EQ(url->toString().toStdString(), c.taken);
    } else {
      EXPECT_FALSE(url.has_value()) << c.text;
      EXPECT_FALSE(why.isEmpty()) << c.text;
    }
  }
}

TEST(SubscriptionFetch, StoresTheFeedThenAsksWithItsValidatorsAndKeepsItOn304) {
  FeedFolder folder;
  int served = 0;
  FakeHttpServer server([&](const FakeRequest& request) {
    // The answer depends on how many requests came before: first the feed with both validators,
    // then 304, then the changed feed. A second request without If-None-Match would get the whole
    // feed again and be reported as updated, which fails the test.
    ++served;
    if (request.headers.count("if-none-match") && served == 2)
      return HttpAnswer(304, {}, "ETag: \"v1\"\r\n");
    if (served >= 3) return HttpAnswer(200, kChangedFeed, "ETag: \"v2\"\r\n", "text/calendar");
    return HttpAnswer(200, kFeed, "ETag: \"v1\"\r\nLast-Modified: Tue, 01 Jan 2030 08:00:00 GMT\r\n",
                      "text/calendar");
  });
  const auto id = folder.store.Add(server.At("/holidays.ics").toString().toStdString());
  ASSERT_TRUE(id.has_value());
  EXPECT_FALSE(folder.store.Add(server.At("/holidays.ics").toString().toStdString()).has_value())
      << "an address is subscribed once";

  const FeedResult first = folder.Fetch(*id);
  EXPECT_EQ(first.outcome, FeedOutcome::kUpdated) << first.message.toStdString();
  EXPECT_EQ(first.events, 2);
  EXPECT_EQ(folder.TitlesOn(Day(1, 1)), Titles{"New Year"});
  EXPECT_EQ(folder.TitlesOn(Day(7, 1)), Titles{"Chess club"});
  // March 4 is 56 days after January 7, exactly eight weeks; the day after it must be empty.
  EXPECT_EQ(folder.TitlesOn(Day(4, 3)), Titles{"Chess club"}) << "a weekly event repeats";
  EXPECT_EQ(folder.TitlesOn(Day(5, 3)), Titles{});

  const FeedResult second = folder.Fetch(*id);
  EXPECT_EQ(second.outcome, FeedOutcome::kUnchanged);
  ASSERT_EQ(server.Requests().size(), 2);
  // The quotes are part of the tag and must be sent back as they came.
  EXPECT_EQ(server.Requests()[1].headers.at("if-none-match"), "\"v1\"");
  EXPECT_EQ(server.Requests()[1].headers.at("if-modified-since"), "Tue, 01 Jan 2030 08:00:00 GMT");
  EXPECT_EQ(folder.TitlesOn(Day(1, 1)), Titles{"New Year"}) << "a 304 keeps the events";

  const FeedResult third = folder.Fetch(*id);
  EXPECT_EQ(third.outcome, FeedOutcome::kUpdated);
  EXPECT_EQ(folder.TitlesOn(Day(1, 1)), Titles{}) << "a new copy replaces the old whole";
  EXPECT_EQ(folder.TitlesOn(Day(2, 9)), Titles{"School starts"});
  // The third answer has a new tag but no Last-Modified, so the date of the first copy must be
  // cleared and not kept beside the new tag.
  EXPECT_EQ(folder.store.Find(*id)->etag, "\"v2\"");
  EXPECT_EQ(folder.store.Find(*id)->lastModified, "") << "validators are those of the last copy";

  // Removing a subscription takes its events with it, not just its address.
  ASSERT_TRUE(folder.store.Remove(*id));
  std::vector<SubscribedEntry> left;
  ASSERT_TRUE(folder.store.Entries(left));
  EXPECT_TRUE(left.empty());
  EXPECT_FALSE(folder.store.Find(*id).has_value());
}

// Each case starts with a fresh folder and one good fetch, so there are events to lose when the
// second fetch fails.
TEST(SubscriptionFetch, AFailedFetchKeepsTheEventsItHad) {
  const struct {
    const char* name;
    QByteArray answer;
    FeedOutcome outcome;
  } cases[] = {
      {"server error", HttpAnswer(500, "broken"), FeedOutcome::kUnreachable},
      {"not found", HttpAnswer(404, "gone"), FeedOutcome::kUnreachable},
      {"no calendar", HttpAnswer(200, "<html>login</html>", {}, "text/html"), FeedOutcome::kNotCalendar},
      {"redirect off loopback to plain http",
       HttpAnswer(302, {}, "Location: http://192.0.2.1/h.ics\r\n"), FeedOutcome::kRefused},
      {"redirect to another scheme", HttpAnswer(302, {}, "Location: file:///etc/passwd\r\n"),
       FeedOutcome::kRefused},
      {"redirect without an address", HttpAnswer(302, {}), FeedOutcome::kRefused},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FeedFolder folder;
    // The server's handler sees this flag by reference, so setting it between the two fetches
    // switches the same address from the feed to the failing answer.
    bool fail = false;
    FakeHttpServer server([&](const FakeRequest&) {
      return fail ? c.answer : HttpAnswer(200, kFeed, {}, "text/calendar");
    });
    const auto id = folder.store.Add(server.At("/h.ics").toString().toStdString());
    ASSERT_TRUE(id.has_value());
    ASSERT_EQ(folder.Fetch(*id).outcome, FeedOutcome::kUpdated);
    fail = true;
    const FeedResult failed = folder.Fetch(*id);
    EXPECT_EQ(failed.outcome, c.outcome);
    EXPECT_FALSE(failed.message.isEmpty());
    // One good request and one failed one: a failure is not tried again within the same fetch.
    EXPECT_EQ(server.Requests().size(), 2) << "no redirect is followed off this machine";
    EXPECT_EQ(folder.TitlesOn(Day(1, 1)), Titles{"New Year"});
    // The reason is also kept with the subscription, so it can still be shown after the fetch is
    // over.
    EXPECT_EQ(folder.store.Find(*id)->result, failed.message.toStdString());
  }
}

TEST(SubscriptionFetch, FollowsARedirectOnThisMachine) {
  FeedFolder folder;
  // The new address is given as a path alone, so it has to be resolved against the address that
  // was asked.
  FakeHttpServer server([](const FakeRequest& request) {
    if (request.path == "/old.ics") return HttpAnswer(301, {}, "Location: /new.ics\r\n");
    return HttpAnswer(200, kFeed, {}, "text/calendar");
  });
  const auto id = folder.store.Add(server.At("/old.ics").toString().toStdString());
  ASSERT_TRUE(id.has_value());
  EXPECT_EQ(folder.Fetch(*id).outcome, FeedOutcome::kUpdated);
  ASSERT_EQ(server.Requests().size(), 2);
  EXPECT_EQ(server.Requests()[1].path.toStdString(), "/new.ics");
}

TEST(SubscriptionFetch, ASilentServerIsGivenUp) {
  FeedFolder folder;
  FakeHttpServer server([](const FakeRequest&) { return QByteArray(); });
  // Far below the 20 seconds that FeedFolder::Fetch waits, so the fetcher itself gives up and
  // reports the server as unreachable before the test's own limit is reached.
  folder.fetcher.SetIdleTimeout(300);
  const auto id = folder.store.Add(server.At("/h.ics").toString().toStdString());
  ASSERT_TRUE(id.has_value());
  EXPECT_EQ(folder.Fetch(*id).outcome, FeedOutcome::kUnreachable);
  // A fetch that was given up must not go on counting as running.
  EXPECT_EQ(folder.fetcher.Running(), 0);
}
