// Sync against vdirsyncer in the same run, on a calendar of SOLVENNA_SYNC_EVENTS events and an
// address book of SOLVENNA_SYNC_CONTACTS contacts (10,000 each unless set), filled once into a
// Radicale started for the run on 127.0.0.1:
// - the first sync into an empty folder (ours: the schedule or the address book and the sync
//   state; vdirsyncer: a folder of .ics or .vcf files and its status);
// - a sync with nothing to do, after that first one.
// Each side syncs with a server of its own, started on a copy of the filled storage, so that
// neither gains from what the other made the server keep (its item cache, its history of
// changes). Each reports ours, peer and ratio (ours / peer).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "addressbook/address_book.h"
#include "bench/paired_timing.h"
#include "platform/dialogs/message_box.h"
#include "schedule/schedule_model.h"
#include "sync/sync_engine.h"
#include "tests/support/temp_dir.h"
#include "tests/sync/dav_servers.h"

namespace {

int CountOf(const char* variable) {
  const char* text = std::getenv(variable);
  return text && std::atoi(text) > 0 ? std::atoi(text) : 10000;
}

int EventCount() { return CountOf("SOLVENNA_SYNC_EVENTS"); }
int ContactCount() { return CountOf("SOLVENNA_SYNC_CONTACTS"); }

constexpr const char* kCalendarPath = "/alice/bench/";
constexpr const char* kBookPath = "/alice/book/";

std::string CalendarText() {
  std::string text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//bench//EN\r\n";
  for (int i = 0; i < EventCount(); ++i) {
    char start[32];
    std::snprintf(start, sizeof start, "2026%02d%02dT%02d%02d00", 1 + i / (1440 * 28) % 12,
                  1 + i / 1440 % 28, i % 1440 / 60, i % 60);
    text += "BEGIN:VEVENT\r\nUID:bench-" + std::to_string(i) +
            "\r\nDTSTAMP:20260101T000000Z\r\nDTSTART:" + start + "\r\nSUMMARY:Appointment " +
            std::to_string(i) + "\r\nDESCRIPTION:Bring the papers.\r\nEND:VEVENT\r\n";
  }
  return text + "END:VCALENDAR\r\n";
}

// Cards as phones write them: a name, an e-mail address, two numbers and an address.
std::string BookText() {
  std::string text;
  for (int i = 0; i < ContactCount(); ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "%05d", i);
    text += "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:card-" + std::to_string(i) + "\r\nFN:Person " +
            name + "\r\nN:" + name + ";Person;;;\r\nEMAIL;TYPE=INTERNET:person" + name +
            "@example.org\r\nTEL;TYPE=CELL:+49 151 " + name + "\r\nTEL;TYPE=HOME:+49 30 " + name +
            "\r\nADR;TYPE=HOME:;;Main Street " + std::to_string(i % 200) +
            ";Berlin;;10115;Germany\r\nEND:VCARD\r\n";
  }
  return text;
}

// The storage filled once for the whole run; its server is paused, so the copies are of a
// storage at rest.
struct FilledStorage {
  FilledStorage() {
    if (!server.Running()) {
      problem = server.Problem();
      return;
    }
    Call("PROPFIND", server.At("/alice/"), {}, {{"Depth", "0"}});
    // A whole calendar or book put at a new collection's address becomes its items.
    const BlockingReply calendar =
        Call("PUT", server.At(kCalendarPath), QByteArray::fromStdString(CalendarText()),
             {{"Content-Type", "text/calendar"}}, "alice", "secret", 1800000);
    const BlockingReply book = Call("PUT", server.At(kBookPath), QByteArray::fromStdString(BookText()),
                                    {{"Content-Type", "text/vcard"}}, "alice", "secret", 1800000);
    if (calendar.status != 201 || book.status != 201) {
      problem = "the server could not be filled: " + std::to_string(calendar.status) + ", " +
                std::to_string(book.status);
    }
    server.Pause();
  }

  RadicaleServer server{"alice", "secret"};
  std::string problem;
};

// Made in main, so that the servers stop while the application still runs.
std::unique_ptr<FilledStorage> filled;

// A server of one side, on a copy of the filled storage.
std::unique_ptr<RadicaleServer> CopiedServer() {
  return std::make_unique<RadicaleServer>("alice", "secret", false, filled->server.StorageFolder());
}

enum class Side { kCalendar, kBook };

// Our side: the schedule and the address book of a folder of its own and the engine on them.
class OurFolder {
 public:
  OurFolder(const RadicaleServer& server, Side side) : server_(server), side_(side) {
    schedule_.Open();
    book_.Open();
  }
  bool Sync() {
    std::optional<SyncResult> answer;
    QObject::connect(&engine_, &SyncEngine::finished, &engine_,
                     [&](const SyncResult& result) { answer = result; });
    SyncAccount account{.server = server_.Base(), .user = "alice", .idleTimeoutMs = 600000};
    (side_ == Side::kCalendar ? account.calendar : account.addressbook) =
        server_.At(side_ == Side::kCalendar ? kCalendarPath : kBookPath);
    engine_.Sync(account, "secret");
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
      if (answer) loop.quit();
    });
    poll.start(1);
    QTimer::singleShot(1800000, &loop, &QEventLoop::quit);
    if (!answer) loop.exec();
    QObject::disconnect(&engine_, &SyncEngine::finished, nullptr, nullptr);
    return answer && answer->Ok();
  }

 private:
  const RadicaleServer& server_;
  Side side_;
  ScopedTempCurrentDir dir_;
  MessageBoxRecorder boxes_;
  TableEngine tables_;
  ScheduleModel schedule_{tables_};
  AddressBook book_{tables_};
  SyncEngine engine_{schedule_, book_.Store()};
};

// vdirsyncer's side: its configuration, status and folder of items in a folder of its own.
class PeerFolder {
 public:
  PeerFolder(const RadicaleServer& server, Side side) {
    std::string pattern = (std::filesystem::temp_directory_path() / "solvenna-vdir-XXXXXX").string();
    dir_ = mkdtemp(pattern.data()) ? pattern : std::string();
    std::filesystem::create_directories(dir_ / "items");
    const bool calendar = side == Side::kCalendar;
    std::ofstream(dir_ / "config")
        << "[general]\nstatus_path = \"" << (dir_ / "status").string() << "/\"\n"
        << "[pair cal]\na = \"remote\"\nb = \"local\"\ncollections = null\n"
        << "[storage remote]\ntype = \"" << (calendar ? "caldav" : "carddav") << "\"\nurl = \""
        << server.At(calendar ? kCalendarPath : kBookPath).toString().toStdString()
        << "\"\nusername = \"alice\"\npassword = \"secret\"\n"
        << "[storage local]\ntype = \"filesystem\"\npath = \"" << (dir_ / "items").string()
        << "/\"\nfileext = \"" << (calendar ? ".ics" : ".vcf") << "\"\n";
    ready_ = Run("discover");
  }
  ~PeerFolder() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  bool Sync() { return ready_ && Run("sync"); }

 private:
  bool Run(const char* command) {
    QProcess vdirsyncer;
    vdirsyncer.setProcessChannelMode(QProcess::MergedChannels);
    vdirsyncer.start("vdirsyncer", {"-c", QString::fromStdString((dir_ / "config").string()),
                                    command});
    vdirsyncer.write("y\ny\n");
    vdirsyncer.closeWriteChannel();
    if (!vdirsyncer.waitForFinished(1800000)) {
      vdirsyncer.kill();
      vdirsyncer.waitForFinished();
      return false;
    }
    return vdirsyncer.exitStatus() == QProcess::NormalExit && vdirsyncer.exitCode() == 0;
  }

  std::filesystem::path dir_;
  bool ready_ = false;
};

// Both sides with servers of their own.
struct Pair {
  explicit Pair(Side side)
      : oursServer(CopiedServer()),
        peerServer(CopiedServer()),
        ours(*oursServer, side),
        peer(*peerServer, side) {}
  bool Running() const { return oursServer->Running() && peerServer->Running(); }

  std::unique_ptr<RadicaleServer> oursServer, peerServer;
  OurFolder ours;
  PeerFolder peer;
};

void BM_FirstSync(benchmark::State& state) {
  if (!filled->problem.empty()) return FailBenchmark(state, filled->problem);
  const Side side = Side(state.range(0));
  std::unique_ptr<Pair> pair;
  TimePairedPrepared(
      state,
      [&] {
        pair.reset();
        pair = std::make_unique<Pair>(side);
        if (!pair->Running()) FailBenchmark(state, "a copied server did not start");
      },
      [&] {
        if (!pair->ours.Sync()) FailBenchmark(state, "our first sync failed");
      },
      [&] {
        if (!pair->peer.Sync()) FailBenchmark(state, "vdirsyncer's first sync failed");
      });
  state.counters["items"] = side == Side::kCalendar ? EventCount() : ContactCount();
}

void BM_SyncWithNothingToDo(benchmark::State& state) {
  if (!filled->problem.empty()) return FailBenchmark(state, filled->problem);
  const Side side = Side(state.range(0));
  Pair pair(side);
  if (!pair.Running()) return FailBenchmark(state, "a copied server did not start");
  if (!pair.ours.Sync() || !pair.peer.Sync()) return FailBenchmark(state, "the first syncs failed");
  TimePaired(
      state,
      [&] {
        if (!pair.ours.Sync()) FailBenchmark(state, "our sync failed");
      },
      [&] {
        if (!pair.peer.Sync()) FailBenchmark(state, "vdirsyncer's sync failed");
      });
  state.counters["items"] = side == Side::kCalendar ? EventCount() : ContactCount();
}

// Argument 0: the calendar; 1: the address book.
BENCHMARK(BM_FirstSync)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SyncWithNothingToDo)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  filled = std::make_unique<FilledStorage>();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  filled.reset();
  return 0;
}
