#pragma once

#include "battery_state.h"

namespace k5w {

inline constexpr int kGaugeBars = 4;

// What the tray icon draws for a battery state: the level in bars, red when low, a flash while
// charging, and only a faint outline without a mouse.
struct BatteryGauge {
  bool connected = false;
  int bars = 0;  // 0 to kGaugeBars; any level above 0 shows one
  bool low = false;
  bool charging = false;
  bool operator==(const BatteryGauge&) const = default;
};

BatteryGauge GaugeOf(const BatteryState& state);

}  // namespace k5w
