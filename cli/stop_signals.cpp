#include "stop_signals.h"

#include <csignal>

#include "atomic_file_unfinished.h"

namespace k5w::cli {

namespace {
std::atomic<bool> g_stopRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

void OnStopSignal(int) {
  g_stopRequested = true;
}

// The handler is reset on entry and the signal not held back, so raising it again ends the
// process with the status the signal gives.
void RemoveAndStop(int signal) {
  RemoveUnfinishedFiles();
  raise(signal);
}
}  // namespace

// A signal ignored when k5wctl started (as SIGINT for a job a script put in the background)
// stays ignored.
void RemoveUnfinishedFilesOnStop() {
  struct sigaction action {};
  action.sa_handler = RemoveAndStop;
  action.sa_flags = SA_RESETHAND | SA_NODEFER;
  sigemptyset(&action.sa_mask);
  for (const int signal : {SIGINT, SIGTERM}) {
    struct sigaction before {};
    sigaction(signal, nullptr, &before);
    if (before.sa_handler != SIG_IGN) sigaction(signal, &action, nullptr);
  }
}

const std::atomic<bool>& CatchStopSignals() {
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  return g_stopRequested;
}

}  // namespace k5w::cli
