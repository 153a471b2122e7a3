#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

struct udev;
struct udev_monitor;

namespace k5w {

enum class DeviceChange : uint8_t { Arrival, Removal };

struct DeviceNotice {
  DeviceChange kind = DeviceChange::Arrival;
  // The hidraw node's sysfs path, e.g. "/sys/devices/.../0003:1209:0002.0004/hidraw/hidraw3".
  std::string name;
};

// Arrivals and removals of hidraw nodes. The owner watches Fd() on its own event loop and, each
// time it is readable, calls Receive() until it returns nothing: no thread, no polling.
class HotplugMonitor {
 public:
  // Udev: events after udevd has set the node up (permissions included). Kernel: the kernel's
  // own events, for systems that run no udevd.
  enum class Source : uint8_t { Udev, Kernel };

  // Null when the monitor cannot be set up.
  static std::unique_ptr<HotplugMonitor> Open(Source source = Source::Udev);
  ~HotplugMonitor();
  HotplugMonitor(const HotplugMonitor&) = delete;
  HotplugMonitor& operator=(const HotplugMonitor&) = delete;

  int Fd() const;
  // The next arrival or removal waiting; nothing once none is left. Never blocks.
  std::optional<DeviceNotice> Receive();

 private:
  HotplugMonitor(udev* context, udev_monitor* monitor);

  udev* context_;
  udev_monitor* monitor_;
};

}  // namespace k5w
