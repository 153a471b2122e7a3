/*
 * Translates between the action text of the command line and the codes stored for a button, in
 * both directions. Text is sorted by its prefix: key: and fixed-cpi: have parsers of their own,
 * and the rest must match a name in a table whose ids lead to the codes of the action menu. The
 * way back starts from the stored codes and gives no text where it finds none that the parser
 * would read.
 */
#include "button_action_syntax.h"

#include <charconv>

#include "button_actions.h"
#include "cpi_rounding.h"
#include "key_tables.h"
#include "quoted_text.h"
#include "text_match.h"

namespace k5w {

namespace {
struct PlainAction {
  std::string_view name;
  int commandId;  // of the page's action menu
};

// FindAction's result is used without a test for these ids, so each one must exist in the action
// menu. Help and error messages list the names in this order.
constexpr PlainAction kPlainActions[] = {
    {"left-click", 8001},
    {"right-click", 8002},
    {"middle-click", 8003},
    {"forward", 8004},
    {"back", 8005},
    {"scroll-up", 8006},
    {"scroll-down", 8007},
    {"cpi-loop", 8051},
    {"play-pause", 8021},
    {"next", 8022},
    {"previous", 8023},
    {"mute", 8024},
    {"volume-up", 8025},
    {"volume-down", 8026},
    {"browser", 8027},
    {"explorer", 8028},
    {"disable", kDisableCommand},
};

constexpr std::string_view kKeyPrefix = "key:";
constexpr std::string_view kFixedCpiPrefix = "fixed-cpi:";
constexpr uint8_t kModifierBits = 0x0F;
constexpr int kFirstVk = 1;
constexpr int kLastVk = 255;

struct Modifier {
  std::string_view prefix;
  uint8_t bit;
};
// Parsing accepts the prefixes in any order, whatever their order here. The bits must stay within
// kModifierBits, or KeySyntax would refuse what ParseKey made.
constexpr Modifier kModifiers[] = {
    {"Shift+", 0x02}, {"CTRL+", 0x01}, {"Win+", 0x08}, {"Alt+", 0x04}};

InputError Refuse(std::string_view text, const std::string& why) {
  return {"bad action " + Quoted(text) + ": " + why};
}

ButtonAssignment CodesOf(const ActionItem& item) {
  return {item.action, item.code, item.param1, item.param2, 0};
}

// A key the mouse stores as a keyboard usage that reads back as the same key.
bool Storable(int vk) {
  // A code that the conversion hands back unchanged does not count as storable, nor does one whose
  // usage leads back to a different key.
  const uint16_t usage = VkToUsage(static_cast<uint16_t>(vk));
  return usage != vk && UsageToVk(usage) == vk;
}

// The first virtual-key code named so, ignoring case and the trailing blank some names carry.
std::optional<int> VkNamed(std::string_view name) {
  for (int vk = kFirstVk; vk <= kLastVk; ++vk) {
    // A code that has the right name but cannot be stored is passed over, so a later code of the
    // same name can still match.
    if (EqualsIgnoringCase(TrimTrailingBlanks(KeyNameForVk(vk)), name) && Storable(vk)) return vk;
  }
  return std::nullopt;
}

Parsed<ActionValue> ParseKey(std::string_view text, std::string_view rest) {
  uint8_t modifiers = 0;
  // Goes over the table again until a pass takes nothing, which allows any order. For
  // "ctrl+shift+a" the first pass takes CTRL+, the second Shift+, the third nothing, leaving
  // modifiers 0x03 and the key "a". A repeated prefix sets the same bit again.
  for (bool consumed = true; consumed;) {
    consumed = false;
    for (const Modifier& modifier : kModifiers) {
      if (!StartsWithIgnoringCase(rest, modifier.prefix)) continue;
      modifiers |= modifier.bit;
      rest.remove_prefix(modifier.prefix.size());
      consumed = true;
    }
  }
  // Modifiers alone are a valid action, stored with usage 0; only a text with neither modifier nor
  // key is refused.
  if (rest.empty() && modifiers == 0) return Refuse(text, "key: names no key");
  uint16_t usage = 0;
  if (!rest.empty()) {
    const std::optional<int> vk = VkNamed(rest);
    if (!vk) return Refuse(text, Quoted(rest) + " is not a key the mouse can store");
    usage = VkToUsage(static_cast<uint16_t>(*vk));
  }
  return ActionValue{{kActionKeyboardKey, modifiers, usage, 0, 0}, {}};
}

// One CPI value of fixed-cpi: 50..26000, rounded to a step of 50.
std::optional<uint16_t> ParseCpi(std::string_view digits, std::string& note, const char* axis) {
  uint32_t value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // The end must be reached as well, since from_chars stops quietly at the first character that is
  // no digit: "800a" would otherwise pass as 800.
  if (digits.empty() || error != std::errc{} || end != digits.data() + digits.size()) {
    return std::nullopt;
  }
  // The range is tested before rounding, so 26010 is refused and not brought down to 26000. It
  // also makes the value fit 16 bits.
  if (value < kMinCpi || value > kMaxCpi) return std::nullopt;
  const uint32_t rounded = RoundCpi(value);
  if (rounded != value) {
    if (!note.empty()) note += ", ";
    note += std::string(axis) + " rounded from " + std::to_string(value);
  }
  return static_cast<uint16_t>(rounded);
}

Parsed<ActionValue> ParseFixedCpi(std::string_view text, std::string_view rest) {
  const size_t cross = rest.find_first_of("xX");
  std::string note;
  // X is parsed before Y because both append to the same note. Without a cross the whole text is
  // X, and Y copies the result, so a rounding is noted once.
  const std::optional<uint16_t> x = ParseCpi(rest.substr(0, cross), note, "X");
  const std::optional<uint16_t> y =
      cross == std::string_view::npos ? x : ParseCpi(rest.substr(cross + 1), note, "Y");
  if (!x || !y) return Refuse(text, "fixed-cpi takes X or XxY, each 50..26000");
  return ActionValue{{kActionFixedCpi, 0, *x, *y, 0}, note};
}

bool IsStoredCpi(uint16_t cpi) {
  return cpi >= kMinCpi && cpi <= kMaxCpi && cpi % kCpiStep == 0;
}

// Accepts what ParseKey can produce: no bits beyond the four modifiers, and a key, a modifier or
// both. A param1 of 0 means modifiers alone, written for example as "key:Shift+".
std::optional<std::string> KeySyntax(const ButtonAssignment& entry) {
  if ((entry.code & ~kModifierBits) != 0) return std::nullopt;
  std::string name;
  if (entry.param1 != 0) {
    name = TrimTrailingBlanks(KeyNameForVk(UsageToVk(entry.param1)));
    if (name.empty()) return std::nullopt;
  }
  const std::string prefix = ModifierPrefix(entry.code);
  if (prefix.empty() && name.empty()) return std::nullopt;
  return std::string(kKeyPrefix) + prefix + name;
}
}  // namespace

Parsed<ActionValue> ParseButtonAction(std::string_view text, bool offersFixedCpi) {
  if (StartsWithIgnoringCase(text, kKeyPrefix))
    return ParseKey(text, text.substr(kKeyPrefix.size()));
  if (StartsWithIgnoringCase(text, kFixedCpiPrefix)) {
    if (!offersFixedCpi) return Refuse(text, "the wheel does not offer fixed-cpi");
    return ParseFixedCpi(text, text.substr(kFixedCpiPrefix.size()));
  }
  for (const PlainAction& plain : kPlainActions) {
    if (EqualsIgnoringCase(text, plain.name))
      return ActionValue{CodesOf(*FindAction(plain.commandId)), {}};
  }
  return Refuse(text, "allowed " + PlainActionNames() +
                          ", key:[Shift+][CTRL+][Win+][Alt+]KEY, fixed-cpi:X[xY]");
}

std::optional<std::string> ButtonActionSyntax(const ButtonAssignment& entry) {
  if (entry.action == kActionKeyboardKey) return KeySyntax(entry);
  if (entry.action == kActionFixedCpi) {
    // Values off the step are refused because parsing the text again would round them and give
    // different codes.
    if (!IsStoredCpi(entry.param1) || !IsStoredCpi(entry.param2)) return std::nullopt;
    std::string syntax = std::string(kFixedCpiPrefix) + std::to_string(entry.param1);
    // Equal axes use the short form: 800 and 800 give "fixed-cpi:800", 800 and 1600 give
    // "fixed-cpi:800x1600".
    if (entry.param2 != entry.param1) syntax.append("x").append(std::to_string(entry.param2));
    return syntax;
  }
  // The page's text names the action; the plain name is the one of the menu item of that text.
  const std::optional<std::string> text = AssignmentText(entry);
  if (!text) return std::nullopt;
  for (const PlainAction& plain : kPlainActions) {
    if (*text == FindAction(plain.commandId)->text) return std::string(plain.name);
  }
  return std::nullopt;
}

std::string PlainActionNames() {
  std::string names;
  for (const PlainAction& plain : kPlainActions) {
    if (!names.empty()) names += ", ";
    names += plain.name;
  }
  return names;
}

}  // namespace k5w
