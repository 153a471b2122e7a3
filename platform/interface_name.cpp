#include "interface_name.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <ranges>
#include <system_error>

namespace k5w {

namespace {
constexpr std::string_view kDeviceDir = "/dev/";
constexpr std::string_view kHidrawClassDir = "/sys/class/hidraw/";
constexpr std::string_view kUsbBusText = "0003";
// "BBBB:VVVV:PPPP.NNNN": three fields of four digits, each followed by its separator, then the
// sequence number, which the kernel writes with four digits or more.
constexpr size_t kIdDigits = 4;
constexpr size_t kSequenceAt = 3 * (kIdDigits + 1);

// The ID fields of a HID device's sysfs directory name.
struct HidDirectory {
  std::string_view bus;
  std::string_view vendor;
  std::string_view product;
};

bool UpperHexDigits(std::string_view text) {
  return std::ranges::all_of(
      text, [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); });
}

std::optional<HidDirectory> ParseHidDirectory(std::string_view part) {
  if (part.size() < kSequenceAt + kIdDigits || !UpperHexDigits(part.substr(kSequenceAt))) {
    return std::nullopt;
  }
  std::array<std::string_view, 3> fields;
  for (size_t i = 0; i < fields.size(); ++i) {
    const size_t at = i * (kIdDigits + 1);
    const char separator = i + 1 < fields.size() ? ':' : '.';
    fields[i] = part.substr(at, kIdDigits);
    if (!UpperHexDigits(fields[i]) || part[at + kIdDigits] != separator) return std::nullopt;
  }
  return HidDirectory{fields[0], fields[1], fields[2]};
}

// A HID device can sit under another (a receiver's paired devices under the receiver); the
// node belongs to the one nearest to it.
std::optional<HidDirectory> InnermostHidDirectory(std::string_view path) {
  std::optional<HidDirectory> found;
  // A plain scan: Clang 14 cannot compile libstdc++ 12's views::split over a string_view.
  for (size_t start = 0; start <= path.size();) {
    const size_t end = std::min(path.find('/', start), path.size());
    if (auto ids = ParseHidDirectory(path.substr(start, end - start))) found = ids;
    start = end + 1;
  }
  return found;
}
}  // namespace

bool NamesDevice(std::string_view name, std::string_view vendorText, std::string_view productText) {
  const std::optional<HidDirectory> device = InnermostHidDirectory(name);
  return device && device->bus == kUsbBusText && device->vendor == vendorText &&
         device->product == productText;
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
