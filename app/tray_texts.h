#pragma once

#include <cstdint>
#include <string>

#include "battery_state.h"
#include "low_battery_notices.h"

namespace k5w {

// The program's name where the desktop shows it: the tray menu's window item and the sender of
// notices.
inline constexpr char kToolName[] = "K5w 4k Configuration Tool";

// The tray menu's "Profiles" submenu: a radio item per profile, then these two.
inline constexpr char kProfilesMenu[] = "Profiles";
inline constexpr char kSaveProfileItem[] = "Save current settings as…";
inline constexpr char kEditProfilesItem[] = "Edit profiles…";

// A profile's item: its name, and for a file that cannot be read its fault, "Old (cannot be read:
// not JSON)".
std::string ProfileItemText(const std::string& name, const std::string& fault);

// The tray icon's tooltip: "K5w 4k — Wireless, 85%", "K5w 4k — Wired, Charging" or
// "K5w 4k — not connected"; the battery as the info area words it.
std::string TrayToolTip(const BatteryState& state);

struct NoticeText {
  std::string summary;
  std::string body;
};

// What a low-battery notice says, with the level it was given at.
NoticeText LowBatteryNoticeText(LowBatteryNotice notice, uint8_t percent);

}  // namespace k5w
