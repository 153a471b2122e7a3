/*
 * Holds the action menu as a constant table and translates both ways between menu items and stored
 * button entries. A command id leads through FindAction to the codes to store, and AssignmentText
 * turns a stored entry back into the text for its button. Entries whose codes are set in a dialog
 * or do not matter are formatted by action; the others are looked up in the table.
 */
#include "button_actions.h"

#include <algorithm>
#include <iterator>

#include "key_tables.h"

namespace k5w {
namespace {

using enum ActionMenu;

// The order here is the order within the submenus, since SubmenuItems filters without sorting.
// Command ids must stay unique because FindAction returns the first match. The launch items split
// a 16-bit usage: code 0x96 with param1 0x0001 means 0x0196.
constexpr ActionItem kActionItems[] = {
    {8001, "LEFT CLICK", kMouse, kActionMouseButton, 0x01, 0, 0},
    {8002, "RIGHT CLICK", kMouse, kActionMouseButton, 0x02, 0, 0},
    {8003, "MIDDLE CLICK", kMouse, kActionMouseButton, 0x04, 0, 0},
    {8004, "FORWARD", kMouse, kActionMouseButton, 0x10, 0, 0},
    {8005, "BACK", kMouse, kActionMouseButton, 0x08, 0, 0},
    {8006, "SCROLL UP", kMouse, kActionWheel, 0x01, 0, 0},
    {8007, "SCROLL DOWN", kMouse, kActionWheel, 0xFF, 0, 0},
    {kKeyboardKeyCommand, "KEYBOARD KEY", kTop, kActionKeyboardKey, 0x00, 0, 0},
    {8051, "CPI LOOP", kCpi, kActionCpiLoop, 0xF1, 0, 0},
    {kFixedCpiCommand, "FIXED CPI", kCpi, kActionFixedCpi, 0x00, 0, 0},
    {8021, "PLAY/PAUSE", kMedia, kActionMedia, 0xCD, 0, 0},
    {8022, "NEXT", kMedia, kActionMedia, 0xB5, 0, 0},
    {8023, "PREVIOUS", kMedia, kActionMedia, 0xB6, 0, 0},
    {8024, "MUTE", kMedia, kActionMedia, 0xE2, 0, 0},
    {8025, "VOLUME UP", kMedia, kActionMedia, 0xE9, 0, 0},
    {8026, "VOLUME DOWN", kMedia, kActionMedia, 0xEA, 0, 0},
    {8027, "BROWSER", kMedia, kActionLaunch, 0x96, 0x0001, 0},   // AL Internet Browser
    {8028, "EXPLORER", kMedia, kActionLaunch, 0x94, 0x0001, 0},  // AL Local Machine Browser
    {kDisableCommand, "DISABLE", kTop, kActionDisable, 0x00, 0, 0},
};

// A null title marks a plain item found by its command id, so that id must exist in kActionItems.
constexpr ActionMenuEntry kTopLevel[] = {
    {"MOUSE", kMouse, 0}, {nullptr, kTop, kKeyboardKeyCommand}, {"CPI", kCpi, 0},
    {"MEDIA", kMedia, 0}, {nullptr, kTop, kDisableCommand},
};

struct ModifierText {
  uint8_t bit;
  const char* prefix;
};

// The table order, not the bit value, sets the order of the prefixes: bits 0x03 give
// "Shift+CTRL+".
constexpr ModifierText kModifierTexts[] = {
    {0x02, "Shift+"},
    {0x01, "CTRL+"},
    {0x08, "Win+"},
    {0x04, "Alt+"},
};

// The item whose fixed codes name this entry; the launch keys are named whatever param1 holds.
const ActionItem* FindFixedItem(const ButtonAssignment& entry) {
  const auto* it = std::ranges::find_if(kActionItems, [&entry](const ActionItem& item) {
    return item.action == entry.action && item.code == entry.code;
  });
  return it == std::end(kActionItems) ? nullptr : it;
}

}  // namespace

// The span refers to a constant table with static lifetime, so callers may keep it, as they may
// the pointers from FindAction.
std::span<const ActionItem> ActionItems() {
  return kActionItems;
}

std::span<const ActionMenuEntry> ActionMenuTopLevel() {
  return kTopLevel;
}

std::vector<ActionItem> SubmenuItems(ActionMenu submenu) {
  std::vector<ActionItem> items;
  std::ranges::copy_if(kActionItems, std::back_inserter(items),
                       [submenu](const ActionItem& item) { return item.menu == submenu; });
  return items;
}

const ActionItem* FindAction(int commandId) {
  const auto* it = std::ranges::find(kActionItems, commandId, &ActionItem::commandId);
  return it == std::end(kActionItems) ? nullptr : it;
}

std::optional<std::string> AssignmentText(const ButtonAssignment& entry) {
  // These three actions are handled before the table search because their code or parameters vary:
  // a keyboard entry with code 0x02 reads "Shift+" and the key's name, and a disabled one is named
  // whatever its code holds.
  switch (entry.action) {
    case kActionKeyboardKey:
      return ModifierPrefix(entry.code) + KeyNameForVk(UsageToVk(entry.param1));
    case kActionFixedCpi:
      return FixedCpiText(entry.param1, entry.param2);
    case kActionDisable:
      return FindAction(kDisableCommand)->text;
    default:
      break;
  }
  const ActionItem* item = FindFixedItem(entry);
  // No text is different from an empty text: the caller leaves the button as it is.
  if (item == nullptr) return std::nullopt;
  return item->text;
}

std::string ModifierPrefix(uint8_t modifierBits) {
  std::string prefix;
  for (const ModifierText& modifier : kModifierTexts) {
    if (modifierBits & modifier.bit) prefix += modifier.prefix;
  }
  return prefix;
}

std::string FixedCpiText(int x, int y) {
  // Equal values are shortened: 800 and 800 give "CPI: 800", 800 and 1600 give "X: 800, Y: 1600".
  if (x == y) return "CPI: " + std::to_string(x);
  return "X: " + std::to_string(x) + ", Y: " + std::to_string(y);
}

}  // namespace k5w
