// Sync against vdirsyncer in the same run, both on one calendar of a Radicale started for the
// run on 127.0.0.1 and filled with SOLVENNA_SYNC_EVENTS events (10,000 unless set):
// - the first sync into an empty folder (ours: the schedule and the sync state; vdirsyncer: a
//   folder of .ics files and its status);
// - a sync with nothing to do, after that first one.
// Each reports ours, peer and ratio (ours / peer).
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

int EventCount() {
  const char* text = std::getenv("SOLVENNA_SYNC_EVENTS");
  return text && std::atoi(text) > 0 ? std::atoi(text) : 10000;
}

// The server with its calendar filled once for the whole run.
struct FilledServer {
  FilledServer() {
    if (!server.Running()) {
      problem = server.Problem();
      return;
    }
    Call("PROPFIND", server.At("/alice/"), {}, {{"Depth", "0"}});
    std::string text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//bench//EN\r\n";
    const int n = EventCount();
    for (int i = 0; i < n; ++i) {
      char start[32];
      std::snprintf(start, sizeof start, "2026%02d%02dT%02d%02d00", 1 + i / (1440 * 28) % 12,
                    1 + i / 1440 % 28, i % 1440 / 60, i % 60);
      text += "BEGIN:VEVENT\r\nUID:bench-" + std::to_string(i) +
              "\r\nDTSTAMP:20260101T000000Z\r\nDTSTART:" + start + "\r\nSUMMARY:Appointment " +
              std::to_string(i) + "\r\nDESCRIPTION:Bring the papers.\r\nEND:VEVENT\r\n";
    }
    text += "END:VCALENDAR\r\n";
    // A whole calendar put at a new collection's address becomes its items.
    const BlockingReply put = Call("PUT", calendar, QByteArray::fromStdString(text),
                                   {{"Content-Type", "text/calendar"}}, "alice", "secret",
                                   1800000);
    if (put.status != 201) problem = "the calendar could not be filled: " + std::to_string(put.status);
  }

  RadicaleServer server{"alice", "secret"};
  QUrl calendar = server.At("/alice/bench/");
  std::string problem;
};

// Made in main, so that the server stops while the application still runs.
std::unique_ptr<FilledServer> filledServer;

FilledServer& Server() { return *filledServer; }

// Our side: the schedule of a folder of its own and the engine on it.
class OurFolder {
 public:
  OurFolder() {
    schedule_.Open();
    book_.Open();
  }
  bool Sync() {
    std::optional<SyncResult> answer;
    QObject::connect(&engine_, &SyncEngine::finished, &engine_,
                     [&](const SyncResult& result) { answer = result; });
    engine_.Sync({.server = Server().server.Base(), .user = "alice",
                  .calendar = Server().calendar, .idleTimeoutMs = 600000},
                 "secret");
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
  PeerFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "solvenna-vdir-XXXXXX").string();
    dir_ = mkdtemp(pattern.data()) ? pattern : std::string();
    std::filesystem::create_directories(dir_ / "items");
    std::ofstream(dir_ / "config")
        << "[general]\nstatus_path = \"" << (dir_ / "status").string() << "/\"\n"
        << "[pair cal]\na = \"remote\"\nb = \"local\"\ncollections = null\n"
        << "[storage remote]\ntype = \"caldav\"\nurl = \"" << Server().calendar.toString().toStdString()
        << "\"\nusername = \"alice\"\npassword = \"secret\"\n"
        << "[storage local]\ntype = \"filesystem\"\npath = \"" << (dir_ / "items").string()
        << "/\"\nfileext = \".ics\"\n";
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

void BM_FirstSync(benchmark::State& state) {
  if (!Server().problem.empty()) return FailBenchmark(state, Server().problem);
  std::unique_ptr<OurFolder> ours;
  std::unique_ptr<PeerFolder> peer;
  TimePairedPrepared(
      state,
      [&] {
        ours.reset();
        peer.reset();
        ours = std::make_unique<OurFolder>();
        peer = std::make_unique<PeerFolder>();
      },
      [&] {
        if (!ours->Sync()) FailBenchmark(state, "our first sync failed");
      },
      [&] {
        if (!peer->Sync()) FailBenchmark(state, "vdirsyncer's first sync failed");
      });
  state.counters["events"] = EventCount();
}

void BM_SyncWithNothingToDo(benchmark::State& state) {
  if (!Server().problem.empty()) return FailBenchmark(state, Server().problem);
  OurFolder ours;
  PeerFolder peer;
  if (!ours.Sync() || !peer.Sync()) return FailBenchmark(state, "the first syncs failed");
  TimePaired(
      state,
      [&] {
        if (!ours.Sync()) FailBenchmark(state, "our sync failed");
      },
      [&] {
        if (!peer.Sync()) FailBenchmark(state, "vdirsyncer's sync failed");
      });
  state.counters["events"] = EventCount();
}

BENCHMARK(BM_FirstSync)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SyncWithNothingToDo)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  filledServer = std::make_unique<FilledServer>();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  filledServer.reset();
  return 0;
}
