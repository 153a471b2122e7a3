/*
 * Compares the action table, the action menu and the texts for stored button assignments with
 * expectations written out here. kExpectedItems feeds two checks: the table must hold the same
 * codes, and an assignment made from those codes must read back as the item's menu text. The
 * remaining cases cover assignments whose text depends on their parameters and codes that have no
 * text.
 */
#include "button_actions.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace k5w {
namespace {

struct ExpectedItem {
  int commandId;
  std::string text;
  uint8_t action;
  uint8_t code;
  uint16_t param1;
  uint16_t param2;
};

// The action table as published, row by row.
const std::vector<ExpectedItem> kExpectedItems = {
    {8001, "LEFT CLICK", 0x00, 0x01, 0, 0},   {8002, "RIGHT CLICK", 0x00, 0x02, 0, 0},
    {8003, "MIDDLE CLICK", 0x00, 0x04, 0, 0}, {8004, "FORWARD", 0x00, 0x10, 0, 0},
    {8005, "BACK", 0x00, 0x08, 0, 0},         {8006, "SCROLL UP", 0x01, 0x01, 0, 0},
    {8007, "SCROLL DOWN", 0x01, 0xFF, 0, 0},  {8040, "KEYBOARD KEY", 0x02, 0x00, 0, 0},
    {8051, "CPI LOOP", 0x09, 0xF1, 0, 0},     {8052, "FIXED CPI", 0x0C, 0x00, 0, 0},
    {8021, "PLAY/PAUSE", 0x20, 0xCD, 0, 0},   {8022, "NEXT", 0x20, 0xB5, 0, 0},
    {8023, "PREVIOUS", 0x20, 0xB6, 0, 0},     {8024, "MUTE", 0x20, 0xE2, 0, 0},
    {8025, "VOLUME UP", 0x20, 0xE9, 0, 0},    {8026, "VOLUME DOWN", 0x20, 0xEA, 0, 0},
    {8027, "BROWSER", 0x18, 0x96, 0x0001, 0}, {8028, "EXPLORER", 0x18, 0x94, 0x0001, 0},
    {8060, "DISABLE", 0xFF, 0x00, 0, 0},
};

// The fifth field, which the table does not describe, is set to 0.
ButtonAssignment EntryOf(const ExpectedItem& item) {
  return {item.action, item.code, item.param1, item.param2, 0};
}

// Keeps the order of the items, so comparing the results checks menu order as well as content.
std::vector<std::pair<std::string, int>> TextsAndIds(const std::vector<ActionItem>& items) {
  std::vector<std::pair<std::string, int>> result;
  for (const ActionItem& item : items) result.emplace_back(item.text, item.commandId);
  return result;
}

TEST(ActionTable, HoldsEveryPublishedItemWithItsCodes) {
  // Equal sizes matter: the loop finds each expected item, and the count then rules out an extra
  // one.
  ASSERT_EQ(ActionItems().size(), kExpectedItems.size());
  for (const ExpectedItem& expected : kExpectedItems) {
    SCOPED_TRACE(expected.text);
    const ActionItem* item = FindAction(expected.commandId);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text, expected.text);
    EXPECT_EQ(item->action, expected.action);
    EXPECT_EQ(item->code, expected.code);
    EXPECT_EQ(item->param1, expected.param1);
    EXPECT_EQ(item->param2, expected.param2);
  }
}

TEST(ActionTable, UnknownCommandIdsFindNothing) {
  // Ids in the gaps around the ones in use, such as 8008 after SCROLL DOWN and 8020 before
  // PLAY/PAUSE, must not match a neighbour.
  for (int id : {0, 8000, 8008, 8020, 8029, 8041, 8050, 8053, 8061}) {
    EXPECT_EQ(FindAction(id), nullptr) << id;
  }
}

TEST(ActionMenu, SubmenusListTheirItemsInMenuOrder) {
  using Items = std::vector<std::pair<std::string, int>>;
  EXPECT_EQ(TextsAndIds(SubmenuItems(ActionMenu::kMouse)), (Items{{"LEFT CLICK", 8001},
                                                                  {"RIGHT CLICK", 8002},
                                                                  {"MIDDLE CLICK", 8003},
                                                                  {"FORWARD", 8004},
                                                                  {"BACK", 8005},
                                                                  {"SCROLL UP", 8006},
                                                                  {"SCROLL DOWN", 8007}}));
  EXPECT_EQ(TextsAndIds(SubmenuItems(ActionMenu::kCpi)),
            (Items{{"CPI LOOP", 8051}, {"FIXED CPI", 8052}}));
  EXPECT_EQ(TextsAndIds(SubmenuItems(ActionMenu::kMedia)), (Items{{"PLAY/PAUSE", 8021},
                                                                  {"NEXT", 8022},
                                                                  {"PREVIOUS", 8023},
                                                                  {"MUTE", 8024},
                                                                  {"VOLUME UP", 8025},
                                                                  {"VOLUME DOWN", 8026},
                                                                  {"BROWSER", 8027},
                                                                  {"EXPLORER", 8028}}));
}

TEST(ActionMenu, TopLevelIsMouseKeyboardKeyCpiMediaDisable) {
  std::vector<std::string> shown;
  for (const ActionMenuEntry& entry : ActionMenuTopLevel()) {
    // An entry is either a submenu, told by its title, or a direct command. The command's id is
    // added to its text, so the expected list shows both the order and the kind.
    if (entry.submenuTitle != nullptr) {
      EXPECT_FALSE(SubmenuItems(entry.submenu).empty()) << entry.submenuTitle;
      shown.emplace_back(entry.submenuTitle);
    } else {
      const ActionItem* item = FindAction(entry.commandId);
      ASSERT_NE(item, nullptr);
      EXPECT_EQ(item->menu, ActionMenu::kTop);
      shown.push_back(std::string(item->text) + " " + std::to_string(entry.commandId));
    }
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"MOUSE", "KEYBOARD KEY 8040", "CPI", "MEDIA",
                                             "DISABLE 8060"}));
}

TEST(AssignmentText, EveryItemWithFixedCodesReadsAsItsMenuText) {
  for (const ExpectedItem& item : kExpectedItems) {
    // These two build their text from the key or the CPI values, so they do not read as their menu
    // text.
    if (item.commandId == kKeyboardKeyCommand || item.commandId == kFixedCpiCommand) continue;
    EXPECT_EQ(AssignmentText(EntryOf(item)), item.text);
  }
}

// A text of nullopt means the assignment has no display text at all, which is different from an
// empty string.
struct DisplayCase {
  const char* what;
  ButtonAssignment entry;
  std::optional<std::string> text;
};

TEST(AssignmentText, FollowsTheDisplayRule) {
  // For a keyboard key the code holds modifier bits and param1 the key: 0x05 is CTRL (0x01) plus
  // Alt (0x04), and key 0x06 adds C. Bits above the lowest four are ignored, so 0xF0 gives a bare
  // A. A key without a name leaves the prefix alone, as in Shift+. DISABLE goes by the action
  // alone, while mouse, wheel, launch and media actions also need a known code.
  const DisplayCase cases[] = {
      {"keyboard CTRL+Alt", {0x02, 0x05, 0x06, 0, 0}, "CTRL+Alt+C"},
      {"keyboard no modifier", {0x02, 0x00, 0x28, 0, 0}, "ENTER"},
      {"keyboard all modifiers", {0x02, 0x0F, 0x04, 0, 0}, "Shift+CTRL+Win+Alt+A"},
      {"keyboard Break stored as Pause", {0x02, 0x00, 0x48, 0, 0}, "PAUSE"},
      {"keyboard usage without a name", {0x02, 0x02, 0x00, 0, 0}, "Shift+"},
      {"keyboard unlisted modifier bits", {0x02, 0xF0, 0x04, 0, 0}, "A"},
      {"fixed CPI equal", {0x0C, 0x00, 800, 800, 0}, "CPI: 800"},
      {"fixed CPI differ", {0x0C, 0x00, 800, 1600, 0}, "X: 800, Y: 1600"},
      {"DISABLE other code", {0xFF, 0x37, 0, 0, 0}, "DISABLE"},
      {"DISABLE with params", {0xFF, 0xFF, 0x1234, 0x5678, 0}, "DISABLE"},
      {"BROWSER other param1", {0x18, 0x96, 0x1234, 0, 0}, "BROWSER"},
      {"EXPLORER zero param1", {0x18, 0x94, 0x0000, 0, 0}, "EXPLORER"},
      {"mouse button with params", {0x00, 0x01, 7, 9, 3}, "LEFT CLICK"},
      {"unknown action", {0x05, 0x01, 0, 0, 0}, std::nullopt},
      {"unknown mouse button", {0x00, 0x03, 0, 0, 0}, std::nullopt},
      {"unknown wheel code", {0x01, 0x02, 0, 0, 0}, std::nullopt},
      {"CPI loop other code", {0x09, 0xF0, 0, 0, 0}, std::nullopt},
      {"unknown launch usage", {0x18, 0x95, 0x0001, 0, 0}, std::nullopt},
      {"unknown media usage", {0x20, 0xB7, 0, 0, 0}, std::nullopt},
  };
  for (const DisplayCase& c : cases) EXPECT_EQ(AssignmentText(c.entry), c.text) << c.what;
}

TEST(ModifierPrefix, WritesSetBitsInShiftCtrlWinAltOrder) {
  // The text order is not the bit order: 0x03 sets CTRL and Shift, yet Shift comes first. 0xF5
  // drops its upper four bits and reads like 0x05.
  const std::pair<uint8_t, std::string> cases[] = {
      {0x00, ""},          {0x01, "CTRL+"},       {0x02, "Shift+"},   {0x04, "Alt+"},
      {0x08, "Win+"},      {0x03, "Shift+CTRL+"}, {0x0C, "Win+Alt+"}, {0x0F, "Shift+CTRL+Win+Alt+"},
      {0xF5, "CTRL+Alt+"},
  };
  for (const auto& [bits, prefix] : cases) EXPECT_EQ(ModifierPrefix(bits), prefix) << int{bits};
}

TEST(FixedCpiText, OneValueWhenEqualElseBoth) {
  EXPECT_EQ(FixedCpiText(800, 800), "CPI: 800");
  EXPECT_EQ(FixedCpiText(800, 1600), "X: 800, Y: 1600");
  // X comes first even when it is the larger value; nothing is sorted.
  EXPECT_EQ(FixedCpiText(26000, 50), "X: 26000, Y: 50");
}

}  // namespace
}  // namespace k5w
