#pragma once

#include <cstdint>

namespace k5w {

enum class Connection : uint8_t { Wired = 0x11, Wireless = 0x22, NoDevice = 0xFF };

// Which device the tool talks to; written on the user-interface thread only.
inline Connection ConnectionState = Connection::NoDevice;

}  // namespace k5w
