/*
 * Turns a battery state into the few values the icon draws.
 */
#include "battery_gauge.h"

#include "low_battery_notices.h"

namespace k5w {

namespace {
constexpr int kPercentPerBar = 100 / kGaugeBars;
}  // namespace

BatteryGauge GaugeOf(const BatteryState& state) {
  if (!state.Connected()) return {};
  const int percent = state.Percent();
  // Bars round up: 1% gives 25 / 25 = 1, 26% gives 50 / 25 = 2.
  return {.connected = true,
          .bars = (percent + kPercentPerBar - 1) / kPercentPerBar,
          .low = percent <= kLowBatteryPercent,
          .charging = state.Charging()};
}

}  // namespace k5w
