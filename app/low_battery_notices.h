#pragma once

#include <cstdint>
#include <optional>

#include "battery_state.h"

namespace k5w {

enum class LowBatteryNotice : uint8_t {
  kLow,       // at 15 % or below
  kCritical,  // at 5 % or below
};

inline constexpr uint8_t kLowBatteryPercent = 15;
inline constexpr uint8_t kCriticalBatteryPercent = 5;

// Decides when the user is told that the battery runs low: once at each threshold, the first
// time a level at or below it is seen, and again only after the mouse has been on its cable.
// A lost mouse, or the same low level read again after a reconnect, tells nothing new.
class LowBatteryNotices {
 public:
  // The notice the new state calls for, if any.
  std::optional<LowBatteryNotice> Take(const BatteryState& state);

 private:
  bool m_lowGiven = false;
  bool m_criticalGiven = false;
};

}  // namespace k5w
