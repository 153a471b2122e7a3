/*
 * Turns libudev's events for hidraw nodes into arrival and removal notices. Open builds a
 * filtered, listening monitor, or releases what it had built and returns null. The owner waits on
 * Fd, then calls Receive, which takes events off the socket until one maps to a notice or none is
 * left.
 */
#include "hotplug_monitor.h"

#include <libudev.h>

#include <array>
#include <string_view>

namespace k5w {

namespace {
constexpr char kSubsystem[] = "hidraw";

struct ActionKind {
  std::string_view action;
  DeviceChange kind;
};
// Other actions ("change", "bind", ...) say nothing about a node coming or going.
constexpr std::array<ActionKind, 2> kActions = {{
    {"add", DeviceChange::Arrival},
    {"remove", DeviceChange::Removal},
}};

const char* SourceName(HotplugMonitor::Source source) {
  return source == HotplugMonitor::Source::Udev ? "udev" : "kernel";
}

std::optional<DeviceChange> ChangeOf(const char* action) {
  // A string_view must not be compared with a null pointer, so a missing action is ruled out
  // first.
  if (action == nullptr) return std::nullopt;
  for (const ActionKind& entry : kActions) {
    if (entry.action == action) return entry.kind;
  }
  return std::nullopt;
}

struct DeviceUnref {
  void operator()(udev_device* device) const { udev_device_unref(device); }
};
}  // namespace

std::unique_ptr<HotplugMonitor> HotplugMonitor::Open(Source source) {
  udev* const context = udev_new();
  if (context == nullptr) return nullptr;
  udev_monitor* const monitor = udev_monitor_new_from_netlink(context, SourceName(source));
  // The filter is set before receiving is enabled, so events of other subsystems are not queued.
  // udev_monitor_unref accepts null, so one branch serves all three failures.
  if (monitor == nullptr ||
      udev_monitor_filter_add_match_subsystem_devtype(monitor, kSubsystem, nullptr) < 0 ||
      udev_monitor_enable_receiving(monitor) < 0) {
    udev_monitor_unref(monitor);
    udev_unref(context);
    return nullptr;
  }
  return std::unique_ptr<HotplugMonitor>(new HotplugMonitor(context, monitor));
}

HotplugMonitor::HotplugMonitor(udev* context, udev_monitor* monitor)
    : context_(context), monitor_(monitor) {}

HotplugMonitor::~HotplugMonitor() {
  udev_monitor_unref(monitor_);
  udev_unref(context_);
}

int HotplugMonitor::Fd() const {
  return udev_monitor_get_fd(monitor_);
}

std::optional<DeviceNotice> HotplugMonitor::Receive() {
  // libudev keeps the socket non-blocking: receiving returns null once nothing is pending.
  while (std::unique_ptr<udev_device, DeviceUnref> device{udev_monitor_receive_device(monitor_)}) {
    const std::optional<DeviceChange> kind = ChangeOf(udev_device_get_action(device.get()));
    const char* const path = udev_device_get_syspath(device.get());
    // An unmapped event is skipped rather than returned as nothing, which would tell the owner
    // that the queue is empty.
    if (kind && path != nullptr) return DeviceNotice{*kind, path};
  }
  return std::nullopt;
}

}  // namespace k5w
