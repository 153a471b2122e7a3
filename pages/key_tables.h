#pragma once

#include <cstdint>
#include <string>

namespace k5w {

// Name shown for a Windows virtual-key code; empty for codes without a name and outside 1..255.
std::string KeyNameForVk(int vk);

// Virtual-key code to the HID keyboard usage (page 0x07) the mouse stores; codes without a
// pair pass through unchanged.
uint16_t VkToUsage(uint16_t vk);

// Stored HID keyboard usage back to a virtual-key code; usages without a pair pass through.
uint16_t UsageToVk(uint16_t usage);

}  // namespace k5w
