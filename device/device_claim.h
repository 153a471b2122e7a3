#pragma once

#include <functional>

#include "cross_process_lock.h"
#include "device_lock.h"
#include "hid_backend.h"

namespace k5w {

// Holds the open device for exchanges that must not be split: against the other threads of
// this program through g_deviceLock, and against every other program of ours through the
// device's own lock, waiting up to kDeviceWaitLimit for a program that uses it. Each command
// claims the device for its own exchange; callers claim it around sequences such as a link
// check and the command it guards. Claims nest: an inner claim of the same device takes nothing
// new, and inside a claim that gave up every inner one gives up at once, so that a sequence
// waits only once.
class DeviceClaim {
 public:
  DeviceClaim();
  ~DeviceClaim();
  DeviceClaim(const DeviceClaim&) = delete;
  DeviceClaim& operator=(const DeviceClaim&) = delete;

  // False when another program held the device for the whole wait: nothing may be sent then.
  bool Held() const { return held_; }
  // Who held it, when the claim gave up.
  const DeviceHolder& Holder() const { return holder_; }

 private:
  CCriticalSectionAutoLock section_;
  HidDevice* device_ = nullptr;  // whose lock this claim took
  bool held_ = true;
  DeviceHolder holder_;
};

// Called on the claiming thread whenever a claim gives up, though not for the claims inside it,
// so that a front end can tell the user once.
void SetDeviceHeldHandler(std::function<void(const DeviceHolder& holder)> handler);

}  // namespace k5w
