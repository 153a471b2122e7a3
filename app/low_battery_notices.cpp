#include "low_battery_notices.h"

namespace k5w {

std::optional<LowBatteryNotice> LowBatteryNotices::Take(const BatteryState& state) {
  if (!state.Connected()) return std::nullopt;
  // On the cable the mouse charges or is full: both notices may be given again.
  if (state.connection == Connection::Wired) {
    m_lowGiven = false;
    m_criticalGiven = false;
    return std::nullopt;
  }
  const uint8_t percent = state.Percent();
  // A level first seen at 5 % or below gives the urgent notice alone.
  if (percent <= kCriticalBatteryPercent && !m_criticalGiven) {
    m_criticalGiven = true;
    m_lowGiven = true;
    return LowBatteryNotice::kCritical;
  }
  if (percent <= kLowBatteryPercent && !m_lowGiven) {
    m_lowGiven = true;
    return LowBatteryNotice::kLow;
  }
  return std::nullopt;
}

}  // namespace k5w
