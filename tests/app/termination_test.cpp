// The program asked to end by a signal, as a logout asks it: the built program, started in a
// folder of its own, closes as File, Exit does and writes its settings.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

#include <signal.h>

#include <chrono>
#include <fstream>
#include <string>

#include "tests/support/temp_dir.h"

namespace {

// Whether the process catches sig, as /proc tells (its SigCgt mask).
bool Catches(qint64 pid, int sig) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("SigCgt:", 0) == 0) {
      return (std::stoull(line.substr(7), nullptr, 16) >> (sig - 1)) & 1;
    }
  }
  return false;
}

TEST(Termination, TermAndHangUpCloseTheProgramAsExitDoesAndKeepItsSettings) {
  for (const int sig : {SIGTERM, SIGHUP}) {
    ScopedTempCurrentDir dir;
    WriteFile("solven.ini", "; kept\r\n[PHOTO]\r\nstyle=4\r\nformat=2\r\n");
    QProcess program;
    program.setWorkingDirectory(QString::fromStdString(dir.Path().string()));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(SOLVENNA_PROGRAM), {});
    ASSERT_TRUE(program.waitForStarted()) << sig;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!Catches(program.processId(), sig) && std::chrono::steady_clock::now() < giveUp &&
           program.state() == QProcess::Running) {
      QThread::msleep(20);
    }
    ASSERT_TRUE(Catches(program.processId(), sig)) << sig;
    ASSERT_EQ(::kill(pid_t(program.processId()), sig), 0);
    ASSERT_TRUE(program.waitForFinished(60000)) << sig;
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << sig;
    EXPECT_EQ(program.exitCode(), 0) << sig;
    EXPECT_EQ(ReadFile("solven.ini"),
              "; kept\r\n[PHOTO]\r\nstyle=4\r\nformat=2\r\ndir=\r\nfullscreen=0\r\n"
              "order=sorted\r\nsubfolders=0\r\norientation=1\r\ncolour=palette\r\n"
              "scaling=fast\r\nproportions=stretch\r\n[CALENDAR]\r\nweekstart=0\r\n")
        << sig;
  }
}

}  // namespace
