// Ending on a signal as on File, Exit: SIGTERM (sent at logout and by `kill`), SIGHUP (the
// terminal went away) and SIGINT (Ctrl+C) are handed to the event loop, so that the program
// closes through its close query and keeps its settings. The handler itself only writes a byte
// to a pipe; everything else runs on the event loop.
#pragma once

#include <QObject>

#include <csignal>
#include <functional>
#include <memory>

class QSocketNotifier;

class TerminationSignals {
 public:
  // A QCoreApplication must exist. onSignal runs on the event loop, once for each signal that
  // arrived while it was busy. Only one may exist at a time.
  explicit TerminationSignals(std::function<void()> onSignal);
  ~TerminationSignals();  // the signals' previous handling comes back
  TerminationSignals(const TerminationSignals&) = delete;
  TerminationSignals& operator=(const TerminationSignals&) = delete;

  // False when the pipe or a handler could not be set up (the signals then end the program
  // as they would without it).
  bool Installed() const { return installed_; }

 private:
  void Drain();

  std::function<void()> onSignal_;
  int pipe_[2] = {-1, -1};
  struct sigaction previous_[3] = {};
  std::unique_ptr<QSocketNotifier> notifier_;
  bool installed_ = false;
};
