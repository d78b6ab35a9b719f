// Sync as the window runs it: a sync a few seconds after each local change, none for the sync's
// own writes, the password box of a desktop without a secret store, trusting a refused
// certificate after Sync now, and the status bar's "Syncing..." and result for those syncs.
#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>

#include "addressbook/address_book.h"
#include "app/account_dialog.h"
#include "app/calendar_app.h"
#include "app/calendar_window.h"
#include "app/settings.h"
#include "app/sync_center.h"
#include "app/sync_password_box.h"
#include "platform/dialogs/message_box.h"
#include "platform/system/system_clock.h"
#include "schedule/schedule_model.h"
#include "tests/support/temp_dir.h"
#include "tests/sync/sync_test_support.h"

namespace {

using namespace std::chrono_literals;

// Runs the sync against a RadicaleServer, through the whole application in the SyncWindowTest
// fixture and through a bare SyncCenter in the certificate test. WriteAccount writes the settings
// before a CalendarApp is made, Answer plays the user at the password box, and ServerHolds looks
// at the server directly. StatusLog collects the status bar's texts, whose "Syncing..." entries
// tell how many syncs began. CapturedOutput keeps what the process prints, so that it can be
// searched for the password.
constexpr const char* kPassword = "pw-Qz81-never-written";
constexpr auto kShortDelay = 200ms;

// Everything the process writes to its standard output and error, and Qt's messages, while it
// lives; passed on at its end (the test's own failures among it) with the password blotted out.
class CapturedOutput {
 public:
  // Redirects the file descriptors 1 and 2 themselves, so that output written past the C++ streams
  // lands in the file too. The duplicates made first are the way back.
  CapturedOutput() : file_(dir_.filePath("output.txt").toStdString()) {
    // Empties the stdio buffers while they still lead to the old output; otherwise earlier text
    // would turn up in the file.
    std::fflush(nullptr);
    savedOut_ = dup(1);
    savedErr_ = dup(2);
    const int fd = open(file_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(fd, 1);
    dup2(fd, 2);
    close(fd);
    previous_ = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) {
      fprintf(stderr, "%s\n", m.toLocal8Bit().constData());
    });
  }
  // Restore has to come first: with the descriptors still redirected, the text would be written
  // back into the file.
  ~CapturedOutput() {
    Restore();
    std::string shown = ReadFile(file_);
    // Each search begins at the front again. This ends, as the replacement does not contain the
    // password.
    for (std::size_t at = shown.find(kPassword); at != std::string::npos; at = shown.find(kPassword))
      shown.replace(at, std::strlen(kPassword), "<password>");
    std::fputs(shown.c_str(), stdout);
  }
  // Ends the capture as well as reading it; what is printed after the first call goes to the real
  // output.
  std::string Text() {
    Restore();
    return ReadFile(file_);
  }

 private:
  // Takes effect once: savedOut_ is -1 afterwards, so the destructor's call after Text() does
  // nothing.
  void Restore() {
    if (savedOut_ < 0) return;
    qInstallMessageHandler(previous_);
    // Buffered text must reach the file before the descriptors are switched back, or it would be
    // missing from the file and appear on the real output with the password not blotted out.
    std::fflush(nullptr);
    dup2(savedOut_, 1);
    dup2(savedErr_, 2);
    close(savedOut_);
    close(savedErr_);
    savedOut_ = -1;
  }

  // Stands before file_, whose initializer asks it for a path.
  QTemporaryDir dir_;
  std::filesystem::path file_;
  int savedOut_ = -1;
  int savedErr_ = -1;
  QtMessageHandler previous_ = nullptr;
};

// The account's settings file in the current folder.
void WriteAccount(const QUrl& server, const QUrl& calendar, const QUrl& addressbook = {}) {
  WriteFile(kSettingsFileName, "[SYNC]\nserver=" + server.toString().toStdString() +
                                   "\nuser=alice\ncalendar=" + calendar.toString().toStdString() +
                                   "\naddressbook=" + addressbook.toString().toStdString() + "\n");
}

// Gives null when the window has no such box at the last look, so callers check the result before
// they answer it.
SyncPasswordBox* WaitForPasswordBox(QWidget& window) {
  SyncPasswordBox* box = nullptr;
  (void)QTest::qWaitFor([&] { return (box = window.findChild<SyncPasswordBox*>()) && box->isVisible(); },
                        40000);
  return box;
}

// An empty password presses Cancel; another is typed and confirmed with OK.
void Answer(SyncPasswordBox& box, const QString& password) {
  auto* buttons = box.findChild<QDialogButtonBox*>();
  ASSERT_NE(buttons, nullptr);
  if (password.isEmpty()) {
    buttons->button(QDialogButtonBox::Cancel)->click();
    return;
  }
  QTest::keyClicks(&box.Password(), password);
  buttons->button(QDialogButtonBox::Ok)->click();
}

// Whether an item of the collection holds text, read behind the sync's back.
bool ServerHolds(const QUrl& collection, const std::string& text) {
  return Holds(ServerItems(collection, "alice", kPassword), text);
}

// The window's status bar texts, each time the window says they changed.
struct StatusLog {
  explicit StatusLog(CalendarApp& app) : app(app) {
    // Asks the frame for its text when the signal arrives. Texts set before the log was made are
    // not in it.
    QObject::connect(&app.Window(), &CalendarWindow::StatusTextChanged, &app.Frame(),
                     [this] { texts.push_back(this->app.Frame().StatusText().toStdString()); });
  }
  // Counts entries, not different texts, so two syncs that show the same "Syncing..." count as
  // two.
  int Count(const std::string& part) const {
    return int(std::count_if(texts.begin(), texts.end(), [&](const std::string& text) {
      return text.find(part) != std::string::npos;
    }));
  }
  // Looks at the latest text alone. After a second sync is set off, the first one's result can
  // still be the latest, so wait for the new "Syncing..." before waiting for the result.
  bool Ends(const std::string& part) const {
    return !texts.empty() && texts.back().find(part) != std::string::npos;
  }
  CalendarApp& app;
  std::vector<std::string> texts;
};

class SyncWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // No secret store answers: the password is the user's to type, once a run.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/solvenna-test-bus");
    // A failed ASSERT in SetUp keeps gtest from running the test's body, so no test goes on
    // without its server or collections.
    ASSERT_TRUE(server.Running()) << server.Problem();
    ASSERT_TRUE(MakeAliceCalendar(server, calendar, kPassword));
    ASSERT_TRUE(MakeAddressBook(addressbook, kPassword));
  }

  ScopedTestClock clock{{2026, 3, 7, 8, 0, 0}};
  RadicaleServer server{"alice", kPassword};
  // Needs server to be declared above it, as members are initialized in the order of their
  // declaration.
  QUrl calendar = server.At("/alice/calendar/");
  QUrl addressbook = server.At("/alice/contacts/");
  ScopedTempCurrentDir dir;
  MessageBoxRecorder boxes;
};

TEST_F(SyncWindowTest, LocalChangesReachTheServerWithoutSyncNowAndTheSyncsOwnWritesStartNone) {
  // Dentist is on the server before the application exists, so finding it in the schedule later
  // shows that the first sync fetched it.
  ASSERT_EQ(Call("PUT", calendar.resolved(QUrl("dentist.ics")),
                 QByteArray::fromStdString(EventText("dentist@test", "20260310T093000", "Dentist")),
                 {{"Content-Type", "text/calendar"}}, "alice", kPassword)
                .status,
            201);
  WriteAccount(server.Base(), calendar, addressbook);
  // Begins before the application is made and is read after the inner block has destroyed it, so
  // messages from start and shutdown are searched as well.
  CapturedOutput output;
  {
    CalendarApp app;
    app.InitMainWindow();
    StatusLog status(app);
    app.Window().Sync().SetChangeDelay(kShortDelay);

    // At start the password is asked for, as the account needs it.
    SyncPasswordBox* box = WaitForPasswordBox(app.Window());
    ASSERT_NE(box, nullptr) << "no password box at start";
    EXPECT_TRUE(box->Question().text().contains("alice")) << box->Question().text().toStdString();
    Answer(*box, kPassword);
    ASSERT_TRUE(QTest::qWaitFor([&] { return status.Ends("Sync: Synced."); }, 60000))
        << status.texts.back();
    ScheduleEntry dentist;
    EXPECT_TRUE(app.Window().Schedule().ReadEntry({"March 10, 2026", "09:30AM"}, dentist).Ok());

    // The start's sync stored Dentist: that is no change of the user's, and starts no sync.
    QTest::qWait(int(kShortDelay.count()) * 5);
    EXPECT_EQ(status.Count("Syncing..."), 1);

    // Two changes in a row are one sync.
    ScheduleModel& schedule = app.Window().Schedule();
    ASSERT_TRUE(schedule.Add({.date = "March 12, 2026", .time = "06:00PM", .title = "Choir"}, {})
                    .Ok());
    ASSERT_TRUE(schedule.Add({.date = "March 13, 2026", .time = "08:00PM", .title = "Dinner"}, {})
                    .Ok());
    // The last text is still the first sync's "Sync: Synced.", so the start of the second sync is
    // awaited before its result.
    ASSERT_TRUE(QTest::qWaitFor([&] { return status.Count("Syncing...") == 2; }, 10000))
        << "no sync after a local add";
    EXPECT_TRUE(QTest::qWaitFor([&] { return status.Ends("Sync: Synced."); }, 60000))
        << "the status bar gives the automatic sync's result: " << status.texts.back();
    EXPECT_TRUE(ServerHolds(calendar, "SUMMARY:Choir"));
    EXPECT_TRUE(ServerHolds(calendar, "SUMMARY:Dinner"));

    // A contact typed into the address book (a store of its own, as the Address dialog's).
    AddressBook book;
    // The window is not handed this object, so the sync has to learn of the new contact without
    // it.
    ASSERT_TRUE(book.Open().Done());
    AddressRecord ann;
    ann[AddressField::kName] = "Ann Lee";
    ann[AddressField::kEmail] = "ann@example.org";
    ASSERT_TRUE(book.Add(ann).Done());
    // The address can be on the server before the sync has ended, so the result gets a wait of its
    // own below.
    EXPECT_TRUE(QTest::qWaitFor([&] { return ServerHolds(addressbook, "ann@example.org"); }, 30000))
        << "no sync after a contact was added";
    ASSERT_TRUE(QTest::qWaitFor([&] { return status.Ends("Sync: Synced."); }, 60000));
    QTest::qWait(int(kShortDelay.count()) * 5);
    // One at the start, one for the two schedule entries and one for the contact: 1 + 1 + 1 = 3.
    EXPECT_EQ(status.Count("Syncing..."), 3) << "one sync for each change, and no more";
    EXPECT_TRUE(app.Window().CanClose());
  }
  const std::string printed = output.Text();
  EXPECT_EQ(ReadFile(kSettingsFileName).find(kPassword), std::string::npos);
  // Shows that the file read is the account's and not an empty one, in which a missing password
  // would prove nothing.
  EXPECT_NE(ReadFile(kSettingsFileName).find("user=alice"), std::string::npos);
  EXPECT_EQ(printed.find(kPassword), std::string::npos) << "the password was printed";
}

TEST_F(SyncWindowTest, CancelInThePasswordBoxLeavesSyncOffForTheRun) {
  WriteAccount(server.Base(), calendar);
  CalendarApp app;
  app.InitMainWindow();
  StatusLog status(app);
  app.Window().Sync().SetChangeDelay(kShortDelay);
  SyncPasswordBox* box = WaitForPasswordBox(app.Window());
  ASSERT_NE(box, nullptr);
  Answer(*box, {});
  ASSERT_TRUE(QTest::qWaitFor([&] { return status.Ends("Sync: off for this run"); }, 5000))
      << app.Frame().StatusText().toStdString();

  ASSERT_TRUE(app.Window().Schedule().Add({.date = "March 12, 2026", .time = "06:00PM",
                                           .title = "Choir"}, {}).Ok());
  QTest::qWait(int(kShortDelay.count()) * 5);
  // Zero, not one: cancelling also means that the sync at the start never showed "Syncing...".
  EXPECT_EQ(status.Count("Syncing..."), 0);
  EXPECT_EQ(app.Window().findChild<SyncPasswordBox*>(), nullptr) << "asked once a run only";
  EXPECT_FALSE(ServerHolds(calendar, "Choir"));
  EXPECT_TRUE(app.Window().CanClose());
  // No password was typed in this test, so the word itself is looked for.
  EXPECT_EQ(ReadFile(kSettingsFileName).find("password"), std::string::npos);
}

// Takes one SyncCenter through Sync now answered No, a start that may not ask, the account
// dialog's sync answered Yes, and a last sync with the certificate trusted. The number of boxes
// shown goes 1, 1, 2, 2.
TEST(SyncCertificate, ARefusedCertificateIsOfferedAfterSyncNowAndTrustedItSyncsAgain) {
  ScopedTestClock clock{{2026, 3, 7, 8, 0, 0}};
  RadicaleServer server("alice", "secret", true);
  ASSERT_TRUE(server.Running()) << server.Problem();
  const QUrl calendar = server.At("/alice/calendar/");
  ASSERT_TRUE(MakeAliceCalendar(server, calendar));
  ASSERT_EQ(Call("PUT", calendar.resolved(QUrl("dentist.ics")),
                 QByteArray::fromStdString(EventText("dentist@test", "20260310T093000", "Dentist")),
                 {{"Content-Type", "text/calendar"}})
                .status,
            201);
  const QString fingerprint = ServedCertificateFingerprint(server);
  ASSERT_FALSE(fingerprint.isEmpty());

  ScopedTempCurrentDir dir;
  MessageBoxRecorder boxes;
  ScheduleModel model;
  ASSERT_TRUE(model.Open().Ok());
  Settings settings;
  settings.sync = {.server = server.Base().toString().toStdString(), .user = "alice",
                   .calendar = calendar.toString().toStdString()};
  // The center works on settings.sync itself: the fingerprint it trusts is read back from there
  // below.
  SyncCenter center(model, settings.sync, false);
  std::vector<std::string> notes;
  QObject::connect(&center, &SyncCenter::statusChanged, &center,
                   [&] { notes.push_back(center.StatusNote()); });
  // Waits for the next sync to end, and gives its note.
  const auto nextResult = [&] {
    // Notes already there are skipped, so call this straight after starting a sync; a result that
    // came earlier is not seen.
    const std::size_t from = notes.size();
    (void)QTest::qWaitFor([&] {
      // rfind with position 0 matches at the start of the note alone. "Syncing..." differs from
      // "Sync: " at the fifth character and does not end the wait.
      return std::any_of(notes.begin() + long(from), notes.end(),
                         [](const std::string& note) { return note.rfind("Sync: ", 0) == 0; });
    }, 60000);
    return notes.empty() ? std::string() : notes.back();
  };

  // Queued before the sync starts, as the question comes up during the waits below.
  boxes.QueueAnswer(kIdNo);
  center.SyncNow("secret");
  EXPECT_NE(nextResult().find("certificate"), std::string::npos) << notes.back();
  // The question may come after the failed sync's note, so it is waited for separately.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.Shown().empty(); }, 5000))
      << "Sync now refused for the certificate asked nothing";
  const std::string question = boxes.Texts()[0];
  EXPECT_NE(question.find(fingerprint.toStdString()), std::string::npos) << question;
  EXPECT_NE(question.find("127.0.0.1"), std::string::npos) << "names the server: " << question;
  EXPECT_EQ(settings.sync.certificate, "") << "No trusts nothing";

  // A sync of its own accord asks nothing: its note says why it failed.
  center.Start({.year = 2026, .day = 7, .month = 3});
  EXPECT_NE(nextResult().find("certificate"), std::string::npos) << notes.back();
  // Leaves time for a late question; the one box counted is still that of Sync now.
  QTest::qWait(100);
  EXPECT_EQ(boxes.Shown().size(), 1u);

  AccountDialog dialog(nullptr, center, settings.sync);
  dialog.Password().setText("secret");
  boxes.QueueAnswer(kIdYes);
  dialog.SyncButton().click();
  // nextResult() would not do here: it would stop at the note of the refused first attempt, which
  // begins with "Sync: " as well.
  ASSERT_TRUE(QTest::qWaitFor([&] { return center.StatusNote() == "Sync: Synced."; }, 60000))
      << center.StatusNote();
  EXPECT_EQ(boxes.Shown().size(), 2u);
  EXPECT_EQ(settings.sync.certificate, fingerprint.toStdString());
  ScheduleEntry dentist;
  EXPECT_TRUE(model.ReadEntry({"March 10, 2026", "09:30AM"}, dentist).Ok())
      << "the sync ran again once the certificate was trusted";

  // No password is passed this time, and the sync still has to succeed.
  center.SyncNow();
  EXPECT_EQ(nextResult(), "Sync: Synced.");
  EXPECT_EQ(boxes.Shown().size(), 2u) << "a trusted certificate is not asked about again";
}

}  // namespace
