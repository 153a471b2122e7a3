#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace k5w {

// The name of a device interface names the USB HID device with these ID texts: the innermost
// HID device directory in the path, "BBBB:VVVV:PPPP.NNNN" as the kernel names it (bus, vendor,
// product, sequence number; upper-case hexadecimal), has bus 0003 (USB), this vendor and this
// product. The sequence number counts HID devices and may read like any product ID, so
// ".../0003:1209:0002.0001/hidraw/hidraw0" names product 0002 only.
bool NamesDevice(std::string_view name, std::string_view vendorText, std::string_view productText);

// A USB ID as it appears in an interface name: four upper-case hexadecimal digits.
std::string DeviceIdText(uint16_t id);

// The sysfs path of a hidraw node such as "/dev/hidraw3", which carries the device's IDs; any
// other path, or a node sysfs does not know, is returned unchanged.
std::string InterfaceNameOf(const std::string& devicePath);

}  // namespace k5w
