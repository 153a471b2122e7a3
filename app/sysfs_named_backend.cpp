#include "sysfs_named_backend.h"

#include "device_ids.h"
#include "interface_name.h"

namespace k5w {

namespace {
// USB, in the bus field of a HID device's sysfs name.
constexpr char kUsbBus[] = "0003";

// The kernel's sequence number of the device. Each unit gets the other's product ID, as the
// kernel may give it (the receiver plugged in first after boot is HID device 0001), so that a
// name matched on anything but its ID fields takes one unit for the other.
uint16_t SequenceNumber(uint16_t productId) {
  return productId == kWiredProductId ? kReceiverProductId : kWiredProductId;
}
}  // namespace

SysfsNamedBackend::SysfsNamedBackend(HidBackend& inner) : m_inner(inner) {}

std::string SysfsNamedBackend::InterfaceName(uint16_t vendorId, uint16_t productId, size_t index) {
  return std::string("/sys/devices/virtual/k5w-sim/") + kUsbBus + ":" + DeviceIdText(vendorId) +
         ":" + DeviceIdText(productId) + "." + DeviceIdText(SequenceNumber(productId)) +
         "/hidraw/hidraw" + std::to_string(index);
}

std::vector<HidInterfaceInfo> SysfsNamedBackend::Enumerate(uint16_t vendorId, uint16_t productId) {
  std::vector<HidInterfaceInfo> found = m_inner.Enumerate(vendorId, productId);
  std::map<std::pair<uint16_t, uint16_t>, size_t> indexByDevice;
  std::lock_guard lock(m_mutex);
  for (HidInterfaceInfo& info : found) {
    const size_t index = indexByDevice[{info.vendorId, info.productId}]++;
    std::string name = InterfaceName(info.vendorId, info.productId, index);
    m_innerPaths[name] = info.path;
    info.path = std::move(name);
  }
  return found;
}

std::unique_ptr<HidDevice> SysfsNamedBackend::Open(const std::string& path, HidError& error) {
  std::string innerPath;
  {
    std::lock_guard lock(m_mutex);
    const auto it = m_innerPaths.find(path);
    innerPath = it == m_innerPaths.end() ? path : it->second;
  }
  return m_inner.Open(innerPath, error);
}

}  // namespace k5w
