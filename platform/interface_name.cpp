#include "interface_name.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace k5w {

namespace {
constexpr std::string_view kDeviceDir = "/dev/";
constexpr std::string_view kHidrawClassDir = "/sys/class/hidraw/";
}  // namespace

bool NameMatches(const std::string& name, const std::string& text) {
  return name.find(text, 1) != std::string::npos;
}

std::string DeviceIdText(uint16_t id) {
  std::array<char, 5> text{};
  std::snprintf(text.data(), text.size(), "%04X", static_cast<unsigned>(id));
  return text.data();
}

std::string InterfaceNameOf(const std::string& devicePath) {
  if (!devicePath.starts_with(kDeviceDir)) return devicePath;
  // /sys/class/hidraw/hidrawN links to the node's directory under the HID device it belongs to.
  const std::filesystem::path classEntry =
      std::string(kHidrawClassDir) + devicePath.substr(kDeviceDir.size());
  std::error_code error;
  const std::filesystem::path resolved = std::filesystem::canonical(classEntry, error);
  return error ? devicePath : resolved.string();
}

}  // namespace k5w
