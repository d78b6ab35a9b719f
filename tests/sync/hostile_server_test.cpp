// Servers that answer badly: a failure status, a hang, malformed, deep, enormous XML and XML
// with entities (never expanded nor fetched), a redirect to another host (the password does not
// follow), and plain HTTP to a host that is not this machine; and the multistatus reader on the
// answers real servers give.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "sync/dav_connection.h"
#include "tests/sync/sync_test_support.h"

namespace {

// The first member has two propstat blocks, one that succeeded and one with 404; the second has a
// 404 on the response itself, which is how a removed member is told. One href is a full URL and
// the other a bare path.
const QByteArray kGoodListing =
    "<?xml version=\"1.0\"?><d:multistatus xmlns:d=\"DAV:\"><d:response>"
    "<d:href>http://127.0.0.1/cal/a.ics</d:href>"
    "<d:propstat><d:prop><d:getetag>\"1\"</d:getetag></d:prop>"
    "<d:status>HTTP/1.1 200 OK</d:status></d:propstat>"
    "<d:propstat><d:prop><d:displayname>lost</d:displayname></d:prop>"
    "<d:status>HTTP/1.1 404 Not Found</d:status></d:propstat></d:response>"
    "<d:response><d:href>/cal/gone.ics</d:href><d:status>HTTP/1.1 404 Not Found</d:status>"
    "</d:response><d:sync-token>http://x/sync/7</d:sync-token></d:multistatus>";

// The display name "lost" stands in the block with 404, so it must not reach the result, while the
// ETag beside it must. The removed member stays in the list with its status, as a caller needs it
// to delete the local copy.
TEST(MultistatusReader, TakesWhatSucceededAndTheRemovedMembers) {
  QString error;
  const auto answer = ReadMultistatus(kGoodListing, error);
  ASSERT_TRUE(answer) << error.toStdString();
  ASSERT_EQ(answer->responses.size(), 2u);
  EXPECT_EQ(answer->responses[0].etag, "\"1\"");
  EXPECT_TRUE(answer->responses[0].displayName.isEmpty());
  EXPECT_EQ(answer->responses[1].status, 404);
  EXPECT_EQ(answer->syncToken, "http://x/sync/7");
}

// Each document must give no result and also set an error text, as the reader's caller has no
// other account of what went wrong.
TEST(MultistatusReader, RefusesEntitiesDepthAndBrokenDocuments) {
  const std::string deep = std::string("<multistatus xmlns=\"DAV:\">") +
                           [] {
                             std::string s;
                             for (int i = 0; i < 100; ++i) s += "<a>";
                             return s;
                           }();
  // The external entity names a local file. The internal one would expand to just four copies of a
  // short text, so its size gives no ground for refusing it.
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"external entity",
       "<?xml version=\"1.0\"?><!DOCTYPE m [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
       "<multistatus xmlns=\"DAV:\"><response><href>&x;</href></response></multistatus>"},
      {"internal entities",
       "<?xml version=\"1.0\"?><!DOCTYPE m [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;\">]>"
       "<multistatus xmlns=\"DAV:\"><response><href>&b;</href></response></multistatus>"},
      {"too deep", deep},
      {"not well formed", "<multistatus xmlns=\"DAV:\"><response><href>x</response>"},
      {"another root", "<propfind xmlns=\"DAV:\"/>"},
      {"empty", ""},
  };
  for (const auto& [name, body] : cases) {
    QString error;
    EXPECT_FALSE(ReadMultistatus(QByteArray::fromStdString(body), error)) << name;
    EXPECT_FALSE(error.isEmpty()) << name;
  }
}

struct HostileCase {
  // This becomes part of the test's name, so GoogleTest wants it unique and made of letters,
  // digits and underscores.
  const char* name;
  // The server's own address is passed in because its port is not known when the cases are built.
  std::function<QByteArray(const FakeRequest&, const QUrl& self)> answer;
  SyncOutcome expected;
};

// GoogleTest finds this by argument lookup and prints the case's name; without it a failure would
// show the struct as raw bytes.
void PrintTo(const HostileCase& c, std::ostream* out) { *out << c.name; }

class HostileServerTest : public ::testing::TestWithParam<HostileCase> {
 protected:
  ScopedTestClock clock{{2026, 3, 7, 8, 0, 0}};
};

// The folder starts with one entry, so there is something to send and something to lose. Whatever
// the server answers, the sync must end with the expected outcome and a message, and that entry
// must still be there alone.
TEST_P(HostileServerTest, EndsTheSyncWithItsReasonAndLeavesTheTablesAlone) {
  const HostileCase& c = GetParam();
  // Declared before the server because the callback refers to it, and filled in once the server
  // has an address. No request comes before the Sync call below, so the callback sees the final
  // value.
  QUrl self;
  FakeHttpServer fake([&](const FakeRequest& request) { return c.answer(request, self); });
  self = fake.At("/");
  SyncFolder folder;
  ASSERT_TRUE(folder.model.Add({"March 7, 2026", "12:00PM", "Lunch", "", 0}, {}).Ok());
  // The short idle timeout keeps the Hangs case quick: it gives no answer bytes, so the client has
  // to give up by itself.
  const SyncResult result = folder.Sync({.server = fake.At("/"), .user = "alice",
                                         .calendar = fake.At("/cal/"), .idleTimeoutMs = 500},
                                        "secret", 30000);
  EXPECT_EQ(result.outcome, c.expected) << SyncReportText(result);
  EXPECT_FALSE(result.message.isEmpty());
  EXPECT_EQ(folder.Entries().size(), 1u);
  // The ExternalEntity case points its entity at /secret on this server, so a fetch would show up
  // here. The password is the same word, but just the paths are searched.
  for (const FakeRequest& request : fake.Requests()) {
    EXPECT_EQ(request.path.indexOf("secret"), -1) << "an entity was fetched";
  }
}

QByteArray Multistatus(const QByteArray& inner) {
  return "<?xml version=\"1.0\"?><multistatus xmlns=\"DAV:\">" + inner + "</multistatus>";
}

INSTANTIATE_TEST_SUITE_P(
    Answers, HostileServerTest,
    ::testing::Values(
        HostileCase{"ServerError",
                    [](const FakeRequest&, const QUrl&) { return HttpAnswer(500, "oops"); },
                    SyncOutcome::kUnreachable},
        HostileCase{"Hangs", [](const FakeRequest&, const QUrl&) { return QByteArray(); },
                    SyncOutcome::kUnreachable},
        HostileCase{"Malformed",
                    [](const FakeRequest&, const QUrl&) {
                      return HttpAnswer(207, "<multistatus xmlns=\"DAV:\"><response><href>");
                    },
                    SyncOutcome::kBadAnswer},
        HostileCase{"ExternalEntity",
                    [](const FakeRequest&, const QUrl& self) {
                      // The entity's address is this very server, so an attempt to load it would
                      // be recorded among the requests instead of failing unseen.
                      return HttpAnswer(
                          207, "<?xml version=\"1.0\"?><!DOCTYPE m [<!ENTITY x SYSTEM \"" +
                                   self.resolved(QUrl("/secret")).toEncoded() +
                                   "\">]>" + Multistatus("<response><href>&x;</href></response>"));
                    },
                    SyncOutcome::kBadAnswer},
        HostileCase{"DeclaresAnEnormousBody",
                    [](const FakeRequest&, const QUrl&) {
                      // The header promises 2 to the 40th bytes, but a single start tag follows,
                      // so the case costs no memory or time on the sending side.
                      return QByteArray("HTTP/1.1 207 Multi-Status\r\nContent-Type: "
                                        "application/xml\r\nContent-Length: 1099511627776\r\n\r\n"
                                        "<multistatus xmlns=\"DAV:\">");
                    },
                    SyncOutcome::kBadAnswer},
        HostileCase{"StreamsAnEnormousBody",
                    [](const FakeRequest&, const QUrl&) {
                      QByteArray body = "<multistatus xmlns=\"DAV:\"><response><href>";
                      // The filler alone passes the limit by 1024 bytes. With no Content-Length
                      // the size is not announced, so the client can notice it just by counting
                      // what arrives.
                      body += QByteArray(int(kMaxAnswerBytes) + 1024, 'a');
                      return "HTTP/1.1 207 Multi-Status\r\nContent-Type: application/xml\r\n"
                             "Connection: close\r\n\r\n" + body;
                    },
                    SyncOutcome::kBadAnswer}),
    [](const ::testing::TestParamInfo<HostileCase>& info) { return std::string(info.param.name); });

// The second server would answer the request with a valid listing, so a client that followed the
// redirect would leave a request there. Its list staying empty shows that neither the password nor
// anything else went along.
TEST(RedirectTest, ToAnotherHostIsRefusedAndThePasswordDoesNotFollow) {
  ScopedTestClock clock{{2026, 3, 7, 8, 0, 0}};
  FakeHttpServer elsewhere([](const FakeRequest&) { return HttpAnswer(207, Multistatus("")); },
                           "127.0.0.2");
  const QUrl target = elsewhere.At("/cal/");
  FakeHttpServer server([&](const FakeRequest&) {
    return HttpAnswer(307, {}, "Location: " + target.toEncoded() + "\r\n");
  });
  SyncFolder folder;
  const SyncResult result =
      folder.Sync({.server = server.At("/"), .user = "alice", .calendar = server.At("/cal/"),
                   .idleTimeoutMs = 2000});
  EXPECT_EQ(result.outcome, SyncOutcome::kRedirectRefused);
  EXPECT_NE(result.message.indexOf("127.0.0.2"), -1) << result.message.toStdString();
  // One request means the sync stopped at the first redirect and did not try the server again.
  EXPECT_EQ(server.Requests().size(), 1u);
  EXPECT_TRUE(elsewhere.Requests().empty());
}

TEST(PlainHttpTest, ThePasswordIsNotSentUnencryptedToAnotherMachineWithoutConsent) {
  SyncFolder folder;
  // A documentation address (RFC 5737): the request is refused before anything is sent.
  const QUrl remote("http://192.0.2.1/");
  // The account sets nothing beyond server, user and calendar, so no consent to plain HTTP is
  // given.
  const SyncResult result =
      folder.Sync({.server = remote, .user = "alice", .calendar = remote.resolved(QUrl("/cal/"))});
  EXPECT_EQ(result.outcome, SyncOutcome::kPlainHttpRefused);
}

}  // namespace
