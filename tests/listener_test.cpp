#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <vector>

#include "connection.h"
#include "forwarding_device.h"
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

TEST_F(ListenerTest, ReportsOfOtherCollectionsSharingTheNodeAreNotEvents) {
  ConnectWired();
  ASSERT_EQ(StartListener(), kListenerStarted);
  // As they arrive on the event collection's node: an 8-byte motion report with the right and
  // middle buttons held, whose buttons byte reads like the polling-rate code; a 16-byte one; an
  // event report cut short.
  const std::vector<std::vector<uint8_t>> others = {
      sim::MouseMotionReport(4, -4, 0x06),
      {sim::kMouseReportId, event_code::kBattery, 50, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {sim::kEventReportId, event_code::kBattery, 50, 0, 0},
  };
  for (const std::vector<uint8_t>& report : others) {
    model_->SendInputReport(Unit::WiredMouse, sim::Collection::Event, report);
  }
  model_->SendEvent(Unit::WiredMouse, event_code::kLink, 0xF1);
  // Reports are handled in order: any taken for an event would come first.
  const auto events = log_.WaitFor(1);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].Code(), event_code::kLink);
}

// The simulated devices with another report descriptor.
class DescriptorBackend final : public HidBackend {
 public:
  DescriptorBackend(HidBackend& inner, std::vector<uint8_t> descriptor)
      : inner_(inner), descriptor_(std::move(descriptor)) {}
  std::vector<HidInterfaceInfo> Enumerate(uint16_t vendorId, uint16_t productId) override {
    return inner_.Enumerate(vendorId, productId);
  }
  std::unique_ptr<HidDevice> Open(const std::string& path, HidError& error) override {
    std::unique_ptr<HidDevice> device = inner_.Open(path, error);
    if (!device) return nullptr;
    return std::make_unique<Device>(std::move(device), descriptor_);
  }

 private:
  class Device final : public ForwardingDevice {
   public:
    Device(std::unique_ptr<HidDevice> inner, std::vector<uint8_t> descriptor)
        : ForwardingDevice(std::move(inner)), descriptor_(std::move(descriptor)) {}
    std::vector<uint8_t> ReportDescriptor() override { return descriptor_; }

   private:
    std::vector<uint8_t> descriptor_;
  };

  HidBackend& inner_;
  std::vector<uint8_t> descriptor_;
};

TEST_F(ListenerTest, EventReportsAreTakenByTheIdsTheDescriptorGivesThem) {
  // The event collection with two input reports, IDs 0x21 and 0x22.
  DescriptorBackend backend(backend_, {0x06, 0x02, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x75, 0x08, 0x95,
                                       0x07, 0x85, 0x21, 0x81, 0x02, 0x85, 0x22, 0x81, 0x02, 0xC0});
  SetHidBackend(backend);
  ConnectWired();
  ASSERT_EQ(StartListener(), kListenerStarted);

  for (uint8_t id : {sim::kEventReportId, uint8_t{0x22}, uint8_t{0x23}, uint8_t{0x21}}) {
    model_->SendInputReport(Unit::WiredMouse, sim::Collection::Event,
                            {id, event_code::kBattery, id, 0, 0, 0, 0, 0});
  }
  const auto events = log_.WaitFor(2);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].Argument(), 0x22);
  EXPECT_EQ(events[1].Argument(), 0x21);
}

TEST_F(ListenerTest, DeviceWhoseDescriptorNamesNoEventReportIsNotListenedTo) {
  const std::vector<std::vector<uint8_t>> descriptors = {
      {},
      // The event collection's input report without an ID.
      {0x06, 0x02, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x75, 0x08, 0x95, 0x07, 0x81, 0x02, 0xC0},
      // Only the command collection.
      {0x06, 0x01, 0xFF, 0x09, 0x02, 0xA1, 0x01, 0x85, 0xA1, 0x75, 0x08, 0x95, 0x3F, 0xB1, 0x02,
       0xC0},
  };
  ConnectWired();
  for (const std::vector<uint8_t>& descriptor : descriptors) {
    DescriptorBackend backend(backend_, descriptor);
    SetHidBackend(backend);
    EXPECT_EQ(StartListener(), kListenerOpenFailed);
    EXPECT_EQ(ListenerThreadCount(), 0);
    EXPECT_EQ(model_->OpenReaders(), 0u) << "the device was not closed";
  }
  SetHidBackend(backend_);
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
  model_->SendEvent(Unit::WiredMouse, event_code::kBattery, 77);
  const auto events = log_.WaitFor(1);
  ASSERT_EQ(events.size(), 1u) << "only the current listener acts on a report";
  EXPECT_TRUE(WaitForListenerThreads(1)) << "the retired thread ended after its read";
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
