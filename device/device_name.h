#pragma once

#include <cstdint>
#include <string>

namespace k5w {

// The short name of a device in traces and listings: "wired" for the mouse on its cable,
// "receiver", or the IDs as "vvvv:pppp" for any other.
std::string DeviceName(uint16_t vendorId, uint16_t productId);

}  // namespace k5w
