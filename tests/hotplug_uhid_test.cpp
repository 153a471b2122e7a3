// The hotplug monitor against kernel devices: the simulated units plugged in and out through
// /dev/uhid. Runs where /dev/uhid can be opened (the VM test) and is skipped elsewhere. The VM
// runs no udevd, so the monitor listens to the kernel's own events.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "clock.h"
#include "device_ids.h"
#include "hotplug_monitor.h"
#include "interface_name.h"
#include "uhid_device.h"

namespace k5w {
namespace {

using sim::Unit;

constexpr Millis kPoll{5};
constexpr Millis kWaitLimit{3000};

bool UhidAvailable() {
  const int fd = open("/dev/uhid", O_RDWR | O_CLOEXEC);
  if (fd < 0) return false;
  close(fd);
  return true;
}

// The next notice of the given kind, waiting on the real clock.
std::optional<DeviceNotice> NextNotice(HotplugMonitor& monitor, DeviceChange kind) {
  for (Millis waited{0}; waited < kWaitLimit; waited += kPoll) {
    while (std::optional<DeviceNotice> notice = monitor.Receive()) {
      if (notice->kind == kind) return notice;
    }
    GetClock().Sleep(kPoll);
  }
  return std::nullopt;
}

struct UnitCase {
  Unit unit;
  uint16_t productId;
};

const char* UnitName(Unit unit) {
  return unit == Unit::WiredMouse ? "Wired" : "Receiver";
}

// Names the case in test listings.
void PrintTo(const UnitCase& unitCase, std::ostream* out) {
  *out << UnitName(unitCase.unit);
}

class HotplugUhidTest : public ::testing::TestWithParam<UnitCase> {
 protected:
  void SetUp() override {
    if (!UhidAvailable()) GTEST_SKIP() << "/dev/uhid cannot be opened here";
  }
  RealClock clock_;
  std::shared_ptr<sim::SimModel> model_ = std::make_shared<sim::SimModel>(clock_);
};

TEST_P(HotplugUhidTest, KernelSourceNamesTheNodeOnArrivalAndRemoval) {
  const std::unique_ptr<HotplugMonitor> monitor =
      HotplugMonitor::Open(HotplugMonitor::Source::Kernel);
  ASSERT_NE(monitor, nullptr);
  std::string error;
  std::unique_ptr<sim::UhidDevice> device = sim::UhidDevice::Plug(model_, GetParam().unit, error);
  ASSERT_NE(device, nullptr) << error;
  const std::string node = device->Node().substr(device->Node().rfind('/'));

  const std::optional<DeviceNotice> arrival = NextNotice(*monitor, DeviceChange::Arrival);
  ASSERT_TRUE(arrival.has_value());
  EXPECT_TRUE(arrival->name.ends_with(node)) << arrival->name;
  EXPECT_TRUE(
      NamesDevice(arrival->name, DeviceIdText(kVendorId), DeviceIdText(GetParam().productId)))
      << arrival->name;
  const uint16_t otherProductId =
      GetParam().productId == kWiredProductId ? kReceiverProductId : kWiredProductId;
  EXPECT_FALSE(NamesDevice(arrival->name, DeviceIdText(kVendorId), DeviceIdText(otherProductId)))
      << arrival->name;

  device.reset();
  const std::optional<DeviceNotice> removal = NextNotice(*monitor, DeviceChange::Removal);
  ASSERT_TRUE(removal.has_value());
  EXPECT_EQ(removal->name, arrival->name);
  EXPECT_FALSE(model_->IsPlugged(GetParam().unit));
}

INSTANTIATE_TEST_SUITE_P(Units, HotplugUhidTest,
                         ::testing::Values(UnitCase{Unit::WiredMouse, kWiredProductId},
                                           UnitCase{Unit::Receiver, kReceiverProductId}),
                         [](const auto& param) { return UnitName(param.param.unit); });

}  // namespace
}  // namespace k5w
