#pragma once

#include "cross_process_lock.h"

namespace k5w::test {

// The lock of a device that another program may hold: it lets go after a number of tries, or
// never. Counts how often this program took it and how deep.
class OtherProgramLock final : public CrossProcessLock {
 public:
  static constexpr int kNever = -1;

  bool TryLock() override {
    ++tries;
    if (depth > 0) {
      ++depth;
      return true;
    }
    if (triesWhileHeld == kNever) return false;
    if (triesWhileHeld > 0) {
      --triesWhileHeld;
      return false;
    }
    depth = 1;
    ++taken;
    return true;
  }
  void Unlock() override { --depth; }
  DeviceHolder Holder() const override { return {4321, "k5wctl"}; }

  int triesWhileHeld = 0;  // failed tries before the other program lets go
  int tries = 0;
  int depth = 0;
  int taken = 0;  // how often this program took it from free
};

}  // namespace k5w::test
