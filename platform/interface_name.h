#pragma once

#include <cstdint>
#include <string>

namespace k5w {

// The name of a device interface matches an ID text when the text occurs in it anywhere but at
// its very first character. Case-sensitive: the kernel writes the USB IDs in sysfs paths in
// upper-case hexadecimal, e.g. ".../0003:1209:0002.0004/hidraw/hidraw3".
bool NameMatches(const std::string& name, const std::string& text);

// A USB ID as it appears in an interface name: four upper-case hexadecimal digits.
std::string DeviceIdText(uint16_t id);

// The sysfs path of a hidraw node such as "/dev/hidraw3", which carries the device's IDs; any
// other path, or a node sysfs does not know, is returned unchanged.
std::string InterfaceNameOf(const std::string& devicePath);

}  // namespace k5w
