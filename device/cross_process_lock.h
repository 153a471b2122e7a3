#pragma once

#include <string>

#include "clock.h"

namespace k5w {

// The program that holds a device another program of ours waits for, as far as it can be known.
struct DeviceHolder {
  int pid = 0;          // 0: not known
  std::string program;  // empty: not known
};

// "Another program is using the mouse (process 1234, which calls itself "k5wctl")", naming as
// much of the holder as is known.
std::string AnotherProgramText(const DeviceHolder& holder);

// A lock that every program of ours shares, whatever user runs it, so that no two of them talk
// to one device at once. Programs that wait for it keep no place: whichever tries first once it
// is free takes it, so no waiter, stopped or gone, can keep a free lock from the others.
class CrossProcessLock {
 public:
  virtual ~CrossProcessLock() = default;
  // Takes the lock when it is free. The thread that holds it may take it again: every TryLock
  // that succeeded is matched by one Unlock.
  virtual bool TryLock() = 0;
  virtual void Unlock() = 0;
  virtual DeviceHolder Holder() const = 0;
};

// How long a program waits for a device that another program uses before it gives up. A
// wireless set of every group holds the receiver for about 6 s (four link checks, a block read
// before and after, three writes with 880 ms pauses); busy re-reads can double that, and two
// such sequences may come before this one.
inline constexpr Millis kDeviceWaitLimit{20000};

// Tries to take the lock, pausing on the clock between tries, until it is taken or
// kDeviceWaitLimit has passed. On giving up, names the program that held it.
bool WaitForLock(CrossProcessLock& lock, DeviceHolder& holder);

}  // namespace k5w
