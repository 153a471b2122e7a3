#include "stop_signals.h"

#include <windows.h>

namespace k5w::cli {

namespace {
std::atomic<bool> g_stopRequested{false};

// Runs on a thread the system starts for each console event. Closing the console, logging off
// and shutting down keep Windows' own handling, which ends the process.
BOOL WINAPI OnConsoleEvent(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  g_stopRequested = true;
  return TRUE;
}
}  // namespace

const std::atomic<bool>& CatchStopSignals() {
  // Windows keeps a list of handlers: add this one once however often it is asked for.
  [[maybe_unused]] static const BOOL added = SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
  return g_stopRequested;
}

}  // namespace k5w::cli
