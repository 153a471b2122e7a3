#include "device_claim.h"

#include <utility>

#include "stop_request.h"
#include "transport.h"

namespace k5w {

namespace {
// Guarded by g_deviceLock.
int g_claimsGivenUp = 0;  // claims alive that gave up
DeviceHolder g_lastHolder;
std::function<void(const DeviceHolder&)> g_heldHandler;
}  // namespace

DeviceClaim::DeviceClaim() : section_(&g_deviceLock) {
  if (g_claimsGivenUp > 0 || StopRequested()) {
    held_ = false;
    holder_ = g_lastHolder;
    ++g_claimsGivenUp;
    return;
  }
  HidDevice* const device = g_deviceHandle.get();
  CrossProcessLock* const lock = device != nullptr ? device->Lock() : nullptr;
  if (lock == nullptr) return;
  if (WaitForLock(*lock, holder_)) {
    device_ = device;
    return;
  }
  held_ = false;
  g_lastHolder = holder_;
  ++g_claimsGivenUp;
  // A wait cut short by a stop is no news for the user.
  if (g_heldHandler && !StopRequested()) g_heldHandler(holder_);
}

DeviceClaim::~DeviceClaim() {
  if (!held_) {
    --g_claimsGivenUp;
    return;
  }
  // Closing the device inside the claim has dropped its lock along with it.
  if (device_ != nullptr && device_ == g_deviceHandle.get()) device_->Lock()->Unlock();
}

void SetDeviceHeldHandler(std::function<void(const DeviceHolder& holder)> handler) {
  g_heldHandler = std::move(handler);
}

}  // namespace k5w
