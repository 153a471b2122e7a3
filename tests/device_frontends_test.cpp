// The device link against each front end of the simulated devices: in-process through
// SimBackend on virtual time, and as kernel HID devices through /dev/uhid, reached with hidapi
// on hidraw on real time. Both drive the same device model, so the same cases hold for both;
// the kernel one runs where /dev/uhid can be opened (the VM test) and is skipped elsewhere.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "block_fixture.h"
#include "commands.h"
#include "connection.h"
#include "device_claim.h"
#include "device_globals.h"
#include "device_ids.h"
#include "factory_block.h"
#include "file_lock.h"
#include "hidapi_backend.h"
#include "listener.h"
#include "sim_backend.h"
#include "transport.h"
#include "uhid_device.h"

namespace k5w {
namespace {

using sim::Unit;

// Settle delays a little above the model's processing times, so real-time runs stay short.
constexpr uint16_t kInfoDelay = 100;
constexpr uint16_t kBlockDelay = 150;
constexpr uint16_t kWriteDelay = 120;
constexpr uint16_t kResetDelay = 200;

constexpr Millis kPoll{1};
constexpr Millis kWaitLimit{3000};
// On virtual time a poll's pause returns at once: yielding is what lets an in-process listener
// thread run meanwhile.
constexpr int kYieldsPerPoll = 30;
// The first reports after a reader opens a kernel node may be lost: send again until one lands.
constexpr int kEventTries = 20;
constexpr Millis kEventWait{150};

// The simulated devices as one front end puts them before the device link.
class FrontEnd {
 public:
  virtual ~FrontEnd() = default;
  virtual Clock& FrontEndClock() = 0;
  virtual HidBackend& Backend() = 0;
  virtual sim::SimModel& Model() = 0;
  virtual bool Plug(Unit unit) = 0;
  virtual void Unplug(Unit unit) = 0;
};

class InProcessFrontEnd final : public FrontEnd {
 public:
  Clock& FrontEndClock() override { return clock_; }
  HidBackend& Backend() override { return backend_; }
  sim::SimModel& Model() override { return *model_; }
  bool Plug(Unit unit) override {
    model_->Plug(unit, true);
    return true;
  }
  void Unplug(Unit unit) override { model_->Plug(unit, false); }

 private:
  VirtualClock clock_;
  std::shared_ptr<sim::SimModel> model_ = std::make_shared<sim::SimModel>(clock_);
  sim::SimBackend backend_{model_};
};

class UhidFrontEnd final : public FrontEnd {
 public:
  static bool Available() {
    const int fd = open("/dev/uhid", O_RDWR | O_CLOEXEC);
    if (fd < 0) return false;
    close(fd);
    return true;
  }
  Clock& FrontEndClock() override { return clock_; }
  HidBackend& Backend() override { return backend_; }
  sim::SimModel& Model() override { return *model_; }
  bool Plug(Unit unit) override {
    std::string error;
    devices_[static_cast<size_t>(unit)] = sim::UhidDevice::Plug(model_, unit, error);
    EXPECT_EQ(error, "");
    return devices_[static_cast<size_t>(unit)] != nullptr;
  }
  void Unplug(Unit unit) override { devices_[static_cast<size_t>(unit)].reset(); }

 private:
  RealClock clock_;
  std::shared_ptr<sim::SimModel> model_ = std::make_shared<sim::SimModel>(clock_);
  HidapiBackend backend_;
  std::array<std::unique_ptr<sim::UhidDevice>, 2> devices_;
};

struct FrontEndCase {
  std::string name;
  std::function<std::unique_ptr<FrontEnd>()> make;  // null where the host cannot run it
};

// Names the case in test listings.
void PrintTo(const FrontEndCase& frontEnd, std::ostream* out) {
  *out << frontEnd.name;
}

std::vector<FrontEndCase> FrontEnds() {
  return {
      {"InProcess", [] { return std::make_unique<InProcessFrontEnd>(); }},
      {"Uhid",
       []() -> std::unique_ptr<FrontEnd> {
         if (!UhidFrontEnd::Available()) return nullptr;
         return std::make_unique<UhidFrontEnd>();
       }},
  };
}

// Polls on the installed clock: virtual time runs out after as many polls as real time would.
bool WaitUntil(const std::function<bool()>& done, Millis limit = kWaitLimit) {
  for (Millis waited{0}; waited < limit; waited += kPoll) {
    if (done()) return true;
    for (int i = 0; i < kYieldsPerPoll; ++i) std::this_thread::yield();
    GetClock().Sleep(kPoll);
  }
  return done();
}

// What stays installed between tests: a clock and a backend with nothing plugged in.
struct DetachedDevices {
  VirtualClock clock;
  sim::SimBackend backend{std::make_shared<sim::SimModel>(clock)};
};
DetachedDevices& Detached() {
  static DetachedDevices devices;
  return devices;
}

class DeviceFrontEndsTest : public ::testing::TestWithParam<FrontEndCase> {
 protected:
  void SetUp() override {
    frontEnd_ = GetParam().make();
    if (!frontEnd_) GTEST_SKIP() << "/dev/uhid cannot be opened here";
    ResetDeviceGlobals();
    SetClock(frontEnd_->FrontEndClock());
    SetHidBackend(frontEnd_->Backend());
  }

  void TearDown() override {
    if (!frontEnd_) return;
    ResetDeviceGlobals();
    frontEnd_->Unplug(Unit::WiredMouse);
    frontEnd_->Unplug(Unit::Receiver);
    EXPECT_TRUE(WaitUntil([] { return ListenerThreadCount() == 0; }))
        << "a listener thread did not end";
    SetHidBackend(Detached().backend);
    SetClock(Detached().clock);
    frontEnd_.reset();
  }

  // The reads of a refresh: identity, battery and the whole block.
  void ExpectFullRead() {
    InfoReply info{};
    uint8_t battery = 0;
    g_configBlock = {};
    ASSERT_EQ(GetMouseInfo(info, kInfoDelay), kStatusSuccess);
    EXPECT_EQ(MouseProductId(info), kWiredProductId);
    EXPECT_EQ(MouseFirmwareWord(info), frontEnd_->Model().Mouse().firmware);
    ASSERT_EQ(GetBatteryLevel(kInfoDelay, battery), kStatusSuccess);
    EXPECT_EQ(battery, frontEnd_->Model().Mouse().battery);
    ASSERT_EQ(ReadConfigBlock(kBlockDelay), kStatusSuccess);
    EXPECT_EQ(g_configBlock, frontEnd_->Model().Mouse().block);
  }

  std::unique_ptr<FrontEnd> frontEnd_;
};

// Collects what the listener hands over.
class EventSink {
 public:
  EventSink() {
    SetListenerEventSink([this](const DeviceEvent& event) {
      std::lock_guard lock(mutex_);
      events_.push_back(event);
    });
  }
  ~EventSink() { SetListenerEventSink(nullptr); }
  EventSink(const EventSink&) = delete;
  EventSink& operator=(const EventSink&) = delete;
  std::vector<DeviceEvent> Events() const {
    std::lock_guard lock(mutex_);
    return events_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<DeviceEvent> events_;
};

TEST_P(DeviceFrontEndsTest, FullReadWiredAndThroughTheReceiver) {
  ASSERT_TRUE(frontEnd_->Plug(Unit::WiredMouse));
  ASSERT_TRUE(frontEnd_->Plug(Unit::Receiver));
  ASSERT_TRUE(OpenDevice(kVendorId, kWiredProductId));
  ExpectFullRead();

  ASSERT_TRUE(OpenDevice(kVendorId, kReceiverProductId));
  ASSERT_EQ(CheckLink(), kStatusSuccess);
  InfoReply dongle{};
  ASSERT_EQ(GetDongleInfo(dongle), kStatusSuccess);
  EXPECT_EQ(DongleFirmwareWord(dongle), frontEnd_->Model().Receiver().firmware);
  ExpectFullRead();
}

TEST_P(DeviceFrontEndsTest, WrittenSettingsReadBackThroughTheReceiver) {
  ASSERT_TRUE(frontEnd_->Plug(Unit::Receiver));
  ASSERT_TRUE(OpenDevice(kVendorId, kReceiverProductId));
  SettingsRecord wanted;
  ParseBlock(test::LoadBlockFixture(), wanted);
  ASSERT_EQ(WriteSensorSettings(wanted, kWriteDelay), kStatusSuccess);
  ASSERT_EQ(WriteGeneralSettings(wanted, kWriteDelay), kStatusSuccess);
  ASSERT_EQ(WriteButtonMap(wanted, kWriteDelay), kStatusSuccess);

  ASSERT_EQ(ReadConfigBlock(kBlockDelay), kStatusSuccess);
  SettingsRecord factory;
  ParseBlock(sim::FactoryBlock(), factory);
  // Never sent: the header and the kept bytes stay as the factory made them.
  SettingsRecord expected = wanted;
  expected.header = factory.header;
  expected.preserved0F = factory.preserved0F;
  EXPECT_EQ(g_settings, expected);
  EXPECT_NE(g_settings, factory);
}

TEST_P(DeviceFrontEndsTest, FactoryResetRestoresTheFactoryBlock) {
  ASSERT_TRUE(frontEnd_->Plug(Unit::WiredMouse));
  ASSERT_TRUE(OpenDevice(kVendorId, kWiredProductId));
  SettingsRecord wanted;
  ParseBlock(test::LoadBlockFixture(), wanted);
  ASSERT_EQ(WriteSensorSettings(wanted, kWriteDelay), kStatusSuccess);
  ASSERT_NE(frontEnd_->Model().Mouse().block, sim::FactoryBlock());

  ASSERT_EQ(FactoryReset(kResetDelay), kStatusSuccess);
  ASSERT_EQ(ReadConfigBlock(kBlockDelay), kStatusSuccess);
  EXPECT_EQ(g_configBlock, sim::FactoryBlock());
}

TEST_P(DeviceFrontEndsTest, EventReportReachesTheSinkWithItsBytesInOrder) {
  ASSERT_TRUE(frontEnd_->Plug(Unit::Receiver));
  ConnectionState = Connection::Wireless;
  EventSink sink;
  ASSERT_EQ(StartListener(), kListenerStarted);

  bool seen = false;
  for (int attempt = 0; attempt < kEventTries && !seen; ++attempt) {
    frontEnd_->Model().SendEvent(Unit::Receiver, event_code::kIdentity, 0x5A,
                                 sim::kForeignProductId);
    seen = WaitUntil([&] { return !sink.Events().empty(); }, kEventWait);
  }
  ASSERT_TRUE(seen) << "no event report arrived in " << kEventTries << " tries";
  const DeviceEvent event = sink.Events().front();
  EXPECT_EQ(event.Code(), event_code::kIdentity);
  EXPECT_EQ(event.Argument(), 0x5A);
  EXPECT_EQ(event.Value(), sim::kForeignProductId);
}

TEST_P(DeviceFrontEndsTest, MotionReportsOnTheEventNodeAreNotTakenForEvents) {
  ASSERT_TRUE(frontEnd_->Plug(Unit::Receiver));
  ConnectionState = Connection::Wireless;
  EventSink sink;
  ASSERT_EQ(StartListener(), kListenerStarted);
  const auto batteryShown = [&](uint8_t level) {
    return [&sink, level] {
      const std::vector<DeviceEvent> events = sink.Events();
      return std::ranges::any_of(events,
                                 [&](const DeviceEvent& e) { return e.Argument() == level; });
    };
  };
  // 8-byte motion reports with the right and middle buttons held: their buttons byte reads like
  // the polling-rate code. The kernel hands them to every reader of the node.
  bool seen = false;
  for (int attempt = 0; attempt < kEventTries && !seen; ++attempt) {
    frontEnd_->Model().SendMouseMotion(Unit::Receiver, 1, 1, 0x06);
    frontEnd_->Model().SendEvent(Unit::Receiver, event_code::kBattery, 50);
    seen = WaitUntil(batteryShown(50), kEventWait);
  }
  ASSERT_TRUE(seen) << "no event report arrived in " << kEventTries << " tries";
  // The listener reads now: this motion report reaches it before the event.
  frontEnd_->Model().SendMouseMotion(Unit::Receiver, -300, 2, 0x06);
  frontEnd_->Model().SendEvent(Unit::Receiver, event_code::kBattery, 60);
  ASSERT_TRUE(WaitUntil(batteryShown(60)));
  for (const DeviceEvent& event : sink.Events()) EXPECT_EQ(event.Code(), event_code::kBattery);
}

TEST_P(DeviceFrontEndsTest, UnplugEndsTheListenerAndAReplugCanBeOpened) {
  ASSERT_TRUE(frontEnd_->Plug(Unit::WiredMouse));
  ConnectionState = Connection::Wired;
  ASSERT_TRUE(OpenDevice(kVendorId, kWiredProductId));
  ASSERT_EQ(StartListener(), kListenerStarted);
  ASSERT_EQ(ListenerThreadCount(), 1);

  frontEnd_->Unplug(Unit::WiredMouse);
  EXPECT_TRUE(WaitUntil([] { return ListenerThreadCount() == 0; }));
  EXPECT_NE(LinkCheck(), kStatusSuccess);
  EXPECT_FALSE(OpenDevice(kVendorId, kWiredProductId));

  ASSERT_TRUE(frontEnd_->Plug(Unit::WiredMouse));
  ASSERT_TRUE(OpenDevice(kVendorId, kWiredProductId));
  EXPECT_EQ(LinkCheck(), kStatusSuccess);
}

INSTANTIATE_TEST_SUITE_P(FrontEnds, DeviceFrontEndsTest, ::testing::ValuesIn(FrontEnds()),
                         [](const auto& param) { return param.param.name; });

// Through the kernel the device's lock is taken on its hidraw node, which every program of ours
// opens: another opening of the node stands for another program. The in-process front end
// belongs to one program and has no lock.
TEST(KernelDeviceLockTest, ACommandWaitsForAnotherProgramOnTheNodeAndNamesIt) {
  if (!UhidFrontEnd::Available()) GTEST_SKIP() << "/dev/uhid cannot be opened here";
  UhidFrontEnd frontEnd;
  VirtualClock waitingClock;  // the wait for the other program runs out at once
  ResetDeviceGlobals();
  SetClock(frontEnd.FrontEndClock());
  SetHidBackend(frontEnd.Backend());
  std::vector<DeviceHolder> told;
  SetDeviceHeldHandler([&told](const DeviceHolder& holder) { told.push_back(holder); });
  ASSERT_TRUE(frontEnd.Plug(Unit::Receiver));
  ASSERT_TRUE(OpenDevice(kVendorId, kReceiverProductId));
  std::string node;
  for (const HidInterfaceInfo& info : frontEnd.Backend().Enumerate(kVendorId, kReceiverProductId)) {
    if (info.usagePage == kCommandUsagePage && info.usage == kCommandUsage) node = info.path;
  }
  FileLock otherProgram(node, FileLock::Kind::kDeviceNode);
  ASSERT_TRUE(otherProgram.TryLock());
  frontEnd.Model().ClearLog();

  SetClock(waitingClock);
  EXPECT_EQ(CheckLink(), 0xFF);
  EXPECT_TRUE(frontEnd.Model().Log().empty());
  ASSERT_EQ(told.size(), 1U);
  EXPECT_EQ(told[0].pid, getpid());

  otherProgram.Unlock();
  SetClock(frontEnd.FrontEndClock());
  EXPECT_EQ(CheckLink(), kStatusSuccess);

  ResetDeviceGlobals();
  frontEnd.Unplug(Unit::Receiver);
  SetHidBackend(Detached().backend);
  SetClock(Detached().clock);
}

}  // namespace
}  // namespace k5w
