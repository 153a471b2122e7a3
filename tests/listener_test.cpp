#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <vector>

#include "connection.h"
#include "listener.h"
#include "sim_fixture.h"

namespace k5w {
namespace {

using sim::Unit;

// Collects the events the listener hands on, as the window's sink would.
class EventLog {
 public:
  void Add(const DeviceEvent& event) {
    std::lock_guard lock(mutex_);
    events_.push_back(event);
    arrived_.notify_all();
  }
  size_t Count() {
    std::lock_guard lock(mutex_);
    return events_.size();
  }
  // Waits until count events have arrived (a bounded wait, not a timing check).
  std::vector<DeviceEvent> WaitFor(size_t count) {
    std::unique_lock lock(mutex_);
    arrived_.wait_for(lock, std::chrono::seconds(20), [&] { return events_.size() >= count; });
    return events_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::vector<DeviceEvent> events_;
};

class ListenerTest : public test::SimFixture {
 protected:
  ListenerTest() {
    SetListenerEventSink([this](const DeviceEvent& event) { log_.Add(event); });
  }

  void ConnectWired() {
    PlugWired();
    ConnectionState = Connection::Wired;
  }

  // Waits until the listener has finished with count reports: it pauses 10 ms on the clock
  // after each, handed on or dropped, and nothing else in these tests moves the clock.
  void WaitUntilHandled(int count) {
    for (int spin = 0; clock_.Now() < Millis{10 * count} && spin < 1000000; ++spin) {
      std::this_thread::yield();
    }
    ASSERT_GE(clock_.Now(), Millis{10 * count}) << "the listener did not handle the report";
  }

  EventLog log_;
};

TEST_F(ListenerTest, NoDeviceStartsNothingAndReportsStarted) {
  PlugWired();
  EXPECT_EQ(StartListener(), kListenerStarted);
  EXPECT_EQ(ListenerThreadCount(), 0);
  EXPECT_EQ(model_->OpenReaders(), 0u);
}

TEST_F(ListenerTest, MissingEventInterfaceStartsNoThread) {
  ConnectionState = Connection::Wireless;  // the receiver is not plugged in
  EXPECT_EQ(StartListener(), kListenerOpenFailed);
  EXPECT_EQ(ListenerThreadCount(), 0);
}

TEST_F(ListenerTest, ReportsOfTheConnectedDeviceArriveAsEventsInOrder) {
  ConnectWired();
  ASSERT_EQ(StartListener(), kListenerStarted);
  EXPECT_EQ(g_listenerActive, 1);
  constexpr int kBurst = 1000;
  for (int i = 0; i < kBurst; ++i) {
    model_->SendEvent(Unit::WiredMouse, event_code::kBattery, static_cast<uint8_t>(i),
                      static_cast<uint16_t>(i));
  }
  const auto events = log_.WaitFor(kBurst);
  ASSERT_EQ(events.size(), static_cast<size_t>(kBurst));
  for (int i = 0; i < kBurst; ++i) {
    ASSERT_EQ(events[i].Code(), event_code::kBattery);
    ASSERT_EQ(events[i].Value(), i) << "lost or reordered at " << i;
  }
}

TEST_F(ListenerTest, ShortReportsOfACollectionSharingTheNodeAreNotEvents) {
  ConnectWired();
  ASSERT_EQ(StartListener(), kListenerStarted);
  // A motion report as the plain mouse collection sends it, arriving on the same node.
  model_->SendInputReport(Unit::WiredMouse, sim::Collection::Event,
                          {sim::kMouseReportId, event_code::kPollingRate, 4, 0, 0});
  model_->SendEvent(Unit::WiredMouse, event_code::kLink, 0xF1);
  const auto events = log_.WaitFor(1);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].Code(), event_code::kLink);
}

TEST_F(ListenerTest, InactiveListenerReadsAndDropsReports) {
  ConnectWired();
  ASSERT_EQ(StartListener(), kListenerStarted);
  g_listenerActive = 0;
  model_->SendEvent(Unit::WiredMouse, event_code::kBattery, 50);
  WaitUntilHandled(1);
  g_listenerActive = 1;
  model_->SendEvent(Unit::WiredMouse, event_code::kBattery, 60);
  const auto events = log_.WaitFor(1);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].Argument(), 60);
}

TEST_F(ListenerTest, ANewListenerRetiresTheOldOneWhichClosesItsOwnDevice) {
  ConnectWired();
  ASSERT_EQ(StartListener(), kListenerStarted);
  ASSERT_EQ(StartListener(), kListenerStarted);
  EXPECT_EQ(ListenerThreadCount(), 2) << "the retired thread is still blocked in its read";
  model_->SendEvent(Unit::WiredMouse, event_code::kBattery, 77);
  const auto events = log_.WaitFor(1);
  ASSERT_EQ(events.size(), 1u) << "only the current listener acts on a report";
  for (int spin = 0; ListenerThreadCount() > 1 && spin < 100000; ++spin) std::this_thread::yield();
  EXPECT_EQ(ListenerThreadCount(), 1);
  EXPECT_EQ(model_->OpenReaders(), 1u);
  EXPECT_EQ(log_.Count(), 1u) << "the retired thread dropped its copy";
}

TEST_F(ListenerTest, AThousandPlugCyclesLeaveNoThreadOrHandleBehind) {
  for (int cycle = 0; cycle < 1000; ++cycle) {
    ConnectWired();
    ASSERT_EQ(StartListener(), kListenerStarted);
    model_->Plug(Unit::WiredMouse, false);
    ConnectionState = Connection::NoDevice;
  }
  WaitForListenersToEnd();
  EXPECT_EQ(model_->OpenReaders(), 0u);
}

}  // namespace
}  // namespace k5w
