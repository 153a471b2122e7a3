#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "clock.h"
#include "device_globals.h"
#include "hid_backend.h"
#include "listener.h"
#include "sim_backend.h"
#include "sim_model.h"

namespace k5w::test {

// The simulated devices on a virtual clock, installed as the program's backend and clock, with
// the device link's globals reset before and after each test.
class SimFixture : public ::testing::Test {
 protected:
  SimFixture() {
    ResetDeviceGlobals();
    SetClock(clock_);
    SetHidBackend(backend_);
  }
  ~SimFixture() override {
    ResetDeviceGlobals();
    // Unplugging wakes every listener thread still blocked in a read, so none outlives the test.
    model_->Plug(sim::Unit::WiredMouse, false);
    model_->Plug(sim::Unit::Receiver, false);
    WaitForListenersToEnd();
    SetHidBackend(Detached().backend);
    SetClock(Detached().clock);
  }

  static void WaitForListenersToEnd() {
    EXPECT_TRUE(WaitForListenerThreads(0)) << "a listener thread did not end";
  }
  // A retired listener ends at the end of its read, which returns within kReadWait of real time
  // on any clock: the wait for it is bounded in real time, not in turns of a loop.
  static bool WaitForListenerThreads(int count) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (ListenerThreadCount() > count && std::chrono::steady_clock::now() < limit) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return ListenerThreadCount() == count;
  }

  void PlugWired() { model_->Plug(sim::Unit::WiredMouse, true); }
  void PlugReceiver() { model_->Plug(sim::Unit::Receiver, true); }

  VirtualClock clock_;
  std::shared_ptr<sim::SimModel> model_ = std::make_shared<sim::SimModel>(clock_);
  sim::SimBackend backend_{model_};

 private:
  // What stays installed between tests: a clock and a backend with nothing plugged in.
  struct DetachedDevices {
    VirtualClock clock;
    sim::SimBackend backend{std::make_shared<sim::SimModel>(clock)};
  };
  static DetachedDevices& Detached() {
    static DetachedDevices devices;
    return devices;
  }
};

}  // namespace k5w::test
