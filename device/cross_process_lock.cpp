#include "cross_process_lock.h"

namespace k5w {

namespace {
// Between two tries: short beside any exchange, so that the device is not left idle for long
// once its holder lets it go.
constexpr Millis kRetryPause{20};
}  // namespace

std::string AnotherProgramText(const DeviceHolder& holder) {
  std::string named = holder.program;
  if (holder.pid > 0) {
    named += (named.empty() ? "" : ", ") + std::string("process ID ") + std::to_string(holder.pid);
  }
  std::string text = "Another program is using the mouse";
  if (!named.empty()) text += " (" + named + ")";
  return text;
}

bool WaitForLock(CrossProcessLock& lock, DeviceHolder& holder) {
  Clock& clock = GetClock();
  const Millis deadline = clock.Now() + kDeviceWaitLimit;
  while (!lock.TryLock()) {
    if (clock.Now() >= deadline) {
      holder = lock.Holder();
      return false;
    }
    clock.Sleep(kRetryPause);
  }
  return true;
}

}  // namespace k5w
