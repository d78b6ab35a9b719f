// The account's password: kept in memory for the run when no secret store answers, and in the
// desktop's secret store where one does.
#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>
#include <QtTest/QTest>

#include <optional>

#include "sync/password_store.h"

namespace {

std::optional<PasswordAnswer> Wait(PasswordStore& store, bool write, const QString& key,
                                   const QString& password = {}) {
  std::optional<PasswordAnswer> answer;
  const auto take = [&answer](const PasswordAnswer& given) { answer = given; };
  if (write) store.Write(key, password, take); else store.Read(key, take);
  EXPECT_FALSE(answer.has_value()) << "answers come on the event loop, not inside the call";
  // A secret store that does not answer is given up by D-Bus after 25 seconds.
  (void)QTest::qWaitFor([&] { return answer.has_value(); }, 40000);
  EXPECT_TRUE(answer.has_value()) << "the password store did not answer in time";
  return answer;
}

}  // namespace

TEST(PasswordStore, KeysNameTheUserAtTheServersOrigin) {
  EXPECT_EQ(PasswordStore::KeyOf(QUrl("https://dav.example.org/remote.php/dav/"), "ann"),
            "ann@https://dav.example.org");
  EXPECT_EQ(PasswordStore::KeyOf(QUrl("http://127.0.0.1:5232"), "ann"), "ann@http://127.0.0.1:5232");
  EXPECT_NE(PasswordStore::KeyOf(QUrl("https://a.example"), "ann"),
            PasswordStore::KeyOf(QUrl("https://b.example"), "ann"));
}

TEST(PasswordStore, WithoutASecretStoreAPasswordIsKeptForTheRunOnly) {
  const QString key = PasswordStore::KeyOf(QUrl("http://127.0.0.1:5232"), "ann");
  {
    PasswordStore store(false);
    const auto before = Wait(store, false, key);
    ASSERT_TRUE(before);
    EXPECT_EQ(before->place, PasswordPlace::kNone) << "nothing known yet: the user is asked";

    const auto written = Wait(store, true, key, "s3cret");
    ASSERT_TRUE(written);
    EXPECT_EQ(written->place, PasswordPlace::kMemory);
    EXPECT_FALSE(written->message.isEmpty()) << "the user is told it is kept for this run only";

    const auto after = Wait(store, false, key);
    ASSERT_TRUE(after);
    EXPECT_EQ(after->place, PasswordPlace::kMemory);
    EXPECT_EQ(after->password, "s3cret") << "asked once a run";

    store.Forget(key);
    EXPECT_EQ(Wait(store, false, key)->place, PasswordPlace::kNone) << "a refused password is forgotten";
  }
  PasswordStore nextRun(false);
  EXPECT_EQ(Wait(nextRun, false, key)->place, PasswordPlace::kNone) << "nothing went to a file";
}

TEST(PasswordStore, ASecretStoreThatDoesNotAnswerFallsBackToMemory) {
  // A session bus with no secret service on it: the keychain's calls fail and the password
  // stays usable for the run.
  qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/solvenna-test-bus");
  PasswordStore store;
  const QString key = PasswordStore::KeyOf(QUrl("http://127.0.0.1:5232"), "ann");
  const auto written = Wait(store, true, key, "s3cret");
  ASSERT_TRUE(written);
  EXPECT_EQ(written->place, PasswordPlace::kMemory);
  EXPECT_TRUE(store.SecretStoreMissing());
  const auto read = Wait(store, false, key);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->password, "s3cret");
}
