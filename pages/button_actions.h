#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "settings_record.h"

namespace k5w {

// Values of ButtonAssignment::action.
inline constexpr uint8_t kActionMouseButton = 0x00;  // code: one HID mouse-button bit
inline constexpr uint8_t kActionWheel = 0x01;        // code: 0x01 up, 0xFF (-1) down
inline constexpr uint8_t kActionKeyboardKey = 0x02;  // code: modifier bits, param1: HID usage
inline constexpr uint8_t kActionCpiLoop = 0x09;      // code: always 0xF1
inline constexpr uint8_t kActionFixedCpi = 0x0C;     // param1, param2: X and Y CPI
inline constexpr uint8_t kActionLaunch = 0x18;       // Consumer usage: low byte code, high param1
inline constexpr uint8_t kActionMedia = 0x20;        // code: one-byte Consumer usage
inline constexpr uint8_t kActionDisable = 0xFF;

inline constexpr int kKeyboardKeyCommand = 8040;
inline constexpr int kFixedCpiCommand = 8052;
inline constexpr int kDisableCommand = 8060;

enum class ActionMenu : uint8_t { kTop, kMouse, kCpi, kMedia };

// One item of the action menu and the entry it stores. KEYBOARD KEY and FIXED CPI take their
// code and parameters from their dialogs instead.
struct ActionItem {
  int commandId;
  const char* text;
  ActionMenu menu;
  uint8_t action;
  uint8_t code;
  uint16_t param1;
  uint16_t param2;
};

// One entry of the action menu's top level: a submenu, or the item with commandId.
struct ActionMenuEntry {
  const char* submenuTitle;  // nullptr for a plain item
  ActionMenu submenu;
  int commandId;  // 0 for a submenu
};

std::span<const ActionItem> ActionItems();
std::span<const ActionMenuEntry> ActionMenuTopLevel();
std::vector<ActionItem> SubmenuItems(ActionMenu submenu);  // in menu order
const ActionItem* FindAction(int commandId);               // nullptr for an unknown id

// The text of a row button for an entry; nullopt where the codes name nothing, so the button
// keeps the text it had.
std::optional<std::string> AssignmentText(const ButtonAssignment& entry);

// "Shift+", "CTRL+", "Win+", "Alt+" in this order, for the bits 0x02, 0x01, 0x08, 0x04.
std::string ModifierPrefix(uint8_t modifierBits);

std::string FixedCpiText(int x, int y);

}  // namespace k5w
