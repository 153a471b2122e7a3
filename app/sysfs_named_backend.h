#pragma once

#include <map>
#include <mutex>
#include <string>

#include "hid_backend.h"

namespace k5w {

// Lists the interfaces of another backend under names like the sysfs paths of hidraw nodes,
// which carry the USB IDs in upper-case hexadecimal as the kernel writes them, e.g.
// "/sys/devices/virtual/k5w-sim/0003:1209:0002.0001/hidraw/hidraw1". The simulated devices are
// listed this way, so that the window recognises their notices and their raw mouse input by
// name exactly as it recognises a real mouse's.
class SysfsNamedBackend final : public HidBackend {
 public:
  explicit SysfsNamedBackend(HidBackend& inner);

  std::vector<HidInterfaceInfo> Enumerate(uint16_t vendorId, uint16_t productId) override;
  std::unique_ptr<HidDevice> Open(const std::string& path, HidError& error) override;

  // The name the index-th interface of a device with these IDs is listed under.
  static std::string InterfaceName(uint16_t vendorId, uint16_t productId, size_t index);

 private:
  HidBackend& m_inner;
  std::mutex m_mutex;
  std::map<std::string, std::string> m_innerPaths;  // by listed name
};

}  // namespace k5w
