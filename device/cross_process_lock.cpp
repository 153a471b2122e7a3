#include "cross_process_lock.h"

#include "quoted_text.h"
#include "stop_request.h"

namespace k5w {

namespace {
// Between two tries: short beside any exchange, so that the device is not left idle for long
// once its holder lets it go.
constexpr Millis kRetryPause{20};
}  // namespace

// Any process may give itself any name, ours or one with terminal escapes in it: the name is
// shown escaped, as the process reports it, and only the process number is vouched for.
std::string AnotherProgramText(const DeviceHolder& holder) {
  std::string named;
  if (holder.pid > 0) named = "process " + std::to_string(holder.pid);
  if (!holder.program.empty()) {
    named += (named.empty() ? "a process that" : ", which") + std::string(" calls itself ") +
             Quoted(holder.program);
  }
  std::string text = "Another program is using the mouse";
  if (!named.empty()) text += " (" + named + ")";
  return text;
}

bool WaitForLock(CrossProcessLock& lock, DeviceHolder& holder) {
  Clock& clock = GetClock();
  const Millis deadline = clock.Now() + kDeviceWaitLimit;
  while (!lock.TryLock()) {
    if (StopRequested()) return false;
    if (clock.Now() >= deadline) {
      holder = lock.Holder();
      return false;
    }
    clock.Sleep(kRetryPause);
  }
  return true;
}

}  // namespace k5w
