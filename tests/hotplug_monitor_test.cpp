#include "hotplug_monitor.h"

#include <gtest/gtest.h>

namespace k5w {
namespace {

TEST(HotplugMonitorTest, OpensOnEitherSourceAndHasNothingWhileIdle) {
  for (const auto source : {HotplugMonitor::Source::Udev, HotplugMonitor::Source::Kernel}) {
    SCOPED_TRACE(source == HotplugMonitor::Source::Udev ? "udev" : "kernel");
    const std::unique_ptr<HotplugMonitor> monitor = HotplugMonitor::Open(source);
    ASSERT_NE(monitor, nullptr);
    EXPECT_GE(monitor->Fd(), 0);
    // Receive must not block on an idle monitor.
    EXPECT_FALSE(monitor->Receive().has_value());
  }
}

}  // namespace
}  // namespace k5w
