#include "sysfs_named_backend.h"

#include "interface_name.h"

namespace k5w {

namespace {
// USB, in the bus field of a HID device's sysfs name.
constexpr char kUsbBus[] = "0003";
// The instance part of the name is all letters, so that no digits of it can be taken for an ID.
constexpr char kInstance[] = "00AA";
}  // namespace

SysfsNamedBackend::SysfsNamedBackend(HidBackend& inner) : m_inner(inner) {}

std::string SysfsNamedBackend::InterfaceName(uint16_t vendorId, uint16_t productId, size_t index) {
  return std::string("/sys/devices/virtual/k5w-sim/") + kUsbBus + ":" + DeviceIdText(vendorId) +
         ":" + DeviceIdText(productId) + "." + kInstance + "/hidraw/hidraw" + std::to_string(index);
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
