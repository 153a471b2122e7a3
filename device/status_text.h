#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "connection.h"

namespace k5w {

// A number as "%.2f" writes it in the C locale: two decimals after a point, whatever the
// locale of the process (1.03 shows "1.03", never "1,03").
std::string TwoDecimalsText(double value);

// A firmware version word as the info area shows it: its hexadecimal digits read as a decimal
// number of hundredths (0x0103 shows "1.03"; a letter digit ends the number, 0x010A shows "0.10").
std::string VersionText(uint16_t word);

// The decimal number VersionText divides by 100 (0x0200 gives 200).
uint16_t VersionNumber(uint16_t word);

// "Wired", "Wireless" or "N/A", as the info area shows it.
std::string ConnectionText(Connection connection);

// A battery level in percent as the info area shows it. On the cable the mouse charges, so any
// level below 100 reads "Charging".
std::string BatteryText(uint8_t level, bool wired);

// Why a device of ours that is plugged in cannot be used, and what helps on this system: on
// Linux the udev rule ("The mouse is plugged in, but this user may not open it (/dev/hidraw3).
// Install ..."), on Windows closing a program that holds it alone. unitName is "mouse" or
// "receiver"; node, where it is known, names its hidraw node or HID collection.
std::string NoAccessText(std::string_view unitName, std::string_view node);

}  // namespace k5w
