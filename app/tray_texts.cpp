/*
 * Builds the tray's tooltip, profile items and low-battery notices from the values passed in,
 * keeping nothing between calls.
 */
#include "tray_texts.h"

#include "info_texts.h"
#include "status_text.h"

namespace k5w {

namespace {
constexpr char kMouseName[] = "K5w 4k";
}  // namespace

std::string TrayToolTip(const BatteryState& state) {
  const std::string prefix = std::string(kMouseName) + " — ";
  // Returns before the level is looked at, so no battery text appears without a mouse.
  if (!state.Connected()) return prefix + "not connected";
  const bool wired = state.connection == Connection::Wired;
  return prefix + (wired ? kWiredText : kWirelessText) + ", " + BatteryText(state.level, wired);
}

std::string ProfileItemText(const std::string& name, const std::string& fault) {
  if (fault.empty()) return name;
  return name + " (cannot be read: " + fault + ")";
}

NoticeText LowBatteryNoticeText(LowBatteryNotice notice, uint8_t percent) {
  const std::string left =
      "The " + std::string(kMouseName) + " has " + std::to_string(percent) + "% left.";
  // The kind alone chooses the wording, and percent is just printed: kCritical with 5 gives "The
  // K5w 4k has 5% left. Connect its cable to charge it."
  if (notice == LowBatteryNotice::kCritical) {
    return {"Mouse battery almost empty", left + " Connect its cable to charge it."};
  }
  return {"Mouse battery low", left};
}

}  // namespace k5w
