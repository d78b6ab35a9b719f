/*
 * Turns termination signals into onSignal_ calls on the event loop: NoteSignal writes a byte to a
 * pipe, the notifier sees it arrive, and Drain calls back once per byte read. The handler shares
 * writeEnd with the class, so it is set before the handlers go in and reset after the old ones are
 * back.
 */
#include "app/termination_signals.h"

#include <QSocketNotifier>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace {

constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};

// The write end of the pipe, for the handler; -1 while no TerminationSignals exists.
volatile std::sig_atomic_t writeEnd = -1;

extern "C" void NoteSignal(int) {
  // Only async-signal-safe calls here; a full pipe already holds a byte to wake the loop.
  const int saved = errno;
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = ::write(writeEnd, &byte, 1);
  errno = saved;
}

}  // namespace

TerminationSignals::TerminationSignals(std::function<void()> onSignal)
    : onSignal_(std::move(onSignal)) {
  // Returning here leaves pipe_ at -1, which tells the destructor that there is nothing to undo.
  if (writeEnd != -1 || ::pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0) return;
  writeEnd = pipe_[1];
  struct sigaction action = {};
  action.sa_handler = NoteSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  installed_ = true;
  for (std::size_t i = 0; i < std::size(kSignals); ++i) {
    // sigaction stands left of && so that one failure does not skip the remaining signals.
    installed_ = ::sigaction(kSignals[i], &action, &previous_[i]) == 0 && installed_;
  }
  notifier_ = std::make_unique<QSocketNotifier>(pipe_[0], QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { Drain(); });
}

TerminationSignals::~TerminationSignals() {
  if (pipe_[0] == -1) return;
  for (std::size_t i = 0; i < std::size(kSignals); ++i) {
    ::sigaction(kSignals[i], &previous_[i], nullptr);
  }
  notifier_.reset();
  writeEnd = -1;
  ::close(pipe_[0]);
  ::close(pipe_[1]);
}

void TerminationSignals::Drain() {
  char bytes[16];
  ssize_t count = 0;
  // The pipe is non-blocking, so read returns -1 once it is empty and the loop ends.
  while ((count = ::read(pipe_[0], bytes, sizeof bytes)) > 0) {
    for (ssize_t i = 0; i < count; ++i) onSignal_();
  }
}
