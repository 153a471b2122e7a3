#pragma once

#include <cstdint>

namespace k5w {

// Settle times of a read of the configuration block, in ms: at start-up, on a re-read and
// before "APPLY" writes.
inline constexpr uint16_t kWiredBlockDelay = 110;
inline constexpr uint16_t kWirelessBlockDelay = 400;

}  // namespace k5w
