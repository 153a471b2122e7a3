/*
 * Builds a table of named settings, each a bundle of functions that parse a typed value, show what
 * a SettingsRecord holds and, where needed, print the raw bytes. A NAME=VALUE argument is split,
 * looked up in the table and parsed into an Assignment, which changes no record until its apply
 * function runs. ParseAssignments gathers the errors and refuses two arguments that claim the same
 * field; its result then goes to CheckConnection and ApplyAssignments. A value function that
 * returns nothing marks stored contents the setting cannot express, which is what
 * SettingsOutOfRange looks for. The table is built on first use and then stays unchanged, so
 * pointers to its entries remain valid.
 */
#include "setting_table.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <map>

#include "button_action_syntax.h"
#include "button_actions.h"
#include "cpi_rounding.h"
#include "quoted_text.h"
#include "text_match.h"

namespace k5w {

namespace {
using Field = uint8_t SettingsRecord::*;

constexpr uint8_t kMaxClickFilter = 25;
// The filter a button shows after leaving a switch mode, as on the page.
constexpr uint8_t kFilterAfterSwitchMode = 8;
// The minutes share their byte with kFeatureOffBit, so the highest number must not reach into that
// bit, or a set time would read as off.
constexpr uint32_t kMaxMinutes = 120;
// Bits 4-6 of pollingRate: none, or one of the sensor power modes the device reports.
constexpr uint8_t kPowerModeBits = 0x70;
// The masked bits must equal one of these as a whole: 0x30 lies within the mask but is not listed,
// so PollingValue returns nothing for it.
constexpr uint8_t kPowerModes[] = {0x00, 0x10, 0x20, 0x40};
// LevelCountSetting spells its range out as 1..4, so its texts must change together with
// kCpiLevelCount.
constexpr uint8_t kLevelCountMax = static_cast<uint8_t>(kCpiLevelCount);

// Callers repeat the allowed text they gave to NewSetting, so the two must be changed together.
InputError BadValue(std::string_view name, std::string_view text, std::string_view allowed) {
  return {"bad value " + Quoted(text) + " for " + std::string(name) + ": allowed " +
          std::string(allowed)};
}

// The whole text must be digits: "800x" stops at the x, and " 800" and "+800" fail at once. A
// number too large for 32 bits is an error from from_chars and does not wrap. Leading zeros are
// accepted, so "007" is 7.
std::optional<uint32_t> ParseNumber(std::string_view text, uint32_t min, uint32_t max) {
  uint32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  if (value < min || value > max) return std::nullopt;
  return value;
}

std::optional<bool> ParseOnOff(std::string_view text) {
  if (EqualsIgnoringCase(text, "on")) return true;
  if (EqualsIgnoringCase(text, "off")) return false;
  return std::nullopt;
}

std::string OnOff(bool on) {
  return on ? "on" : "off";
}

// The note, refusedOnCable and setting members are not filled here. A parse function adds the
// first two where it needs them, and ParseArgument adds the setting.
Assignment Change(std::string value, std::vector<std::string> fields,
                  std::function<void(SettingsRecord&)> apply) {
  Assignment change;
  change.value = std::move(value);
  change.fields = std::move(fields);
  change.apply = std::move(apply);
  return change;
}

// The builder must still add parse and value, which are called without a check. A missing text
// function makes DisplayText fall back on value. FoundText calls stored when value returns
// nothing, so a setting whose value is always present can do without it.
Setting NewSetting(std::string name, std::string label, SettingPage page, SettingGroup group,
                   std::string allowed) {
  Setting setting;
  setting.name = std::move(name);
  setting.label = std::move(label);
  setting.page = page;
  setting.group = group;
  setting.allowed = std::move(allowed);
  return setting;
}

bool IsStoredCpi(uint16_t cpi) {
  return cpi >= kMinCpi && cpi <= kMaxCpi && cpi % kCpiStep == 0;
}

// A switch mode is stored as a special code in the byte that otherwise holds the multiclick
// filter, so a button has one or the other.
bool IsSwitchMode(uint8_t clickFilter) {
  return clickFilter == kSpdtSpeedMode || clickFilter == kSpdtSafeMode;
}

// xyDiffer is derived from the two axes and must be set again after either changes: 800 and 1600
// give 1, 800 and 800 give 0.
void MarkDiffer(CpiLevel& level) {
  level.xyDiffer = level.cpiX != level.cpiY ? 1 : 0;
}

// Pads to two digits, so 10 becomes 0x0A. The buffer has room for five digits and the terminator,
// more than a byte needs.
std::string Hex(unsigned value) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", value);
  return text;
}

// Parameters and click filter are not compared, so a left click counts whatever filter its button
// has.
bool IsLeftClick(const ButtonAssignment& entry) {
  return entry.action == kActionMouseButton && entry.code == 0x01;
}

// The window's rule: the right button doing LEFT CLICK is left-handed mode.
bool IsLeftHanded(const SettingsRecord& record) {
  return IsLeftClick(record.buttons[kSlotRight]);
}

ButtonAssignment LeftClickKeeping(uint8_t clickFilter) {
  return {kActionMouseButton, 0x01, 0, 0, clickFilter};
}

// The page's left-handed switch: the right button's action moves to the left slot and the
// right button performs LEFT CLICK, or back.
void SwitchHandedness(SettingsRecord& record, bool leftHanded) {
  // Switching on twice would lose an action: with LEFT CLICK already on the right, the swap would
  // bring the left button's action there and the next line would overwrite it.
  if (IsLeftHanded(record) == leftHanded) return;
  ButtonAssignment& left = record.buttons[kSlotLeft];
  ButtonAssignment& right = record.buttons[kSlotRight];
  if (leftHanded) {
    // Whole entries change places, click filters included: with 4 on the left and 10 on the right,
    // the left ends with 10 and the right with 4.
    std::swap(left, right);
    right = LeftClickKeeping(right.clickFilter);
  } else {
    // The right slot must take the left entry before the next line overwrites it, or the moved
    // action would be gone.
    right = left;
    left = LeftClickKeeping(left.clickFilter);
  }
}

// --- Builders of the table's entries ---

Setting OnOffSetting(std::string name, std::string label, SettingPage page, SettingGroup group,
                     Field field) {
  // The name is copied, not moved, because the parse function below captures it too.
  Setting setting = NewSetting(name, std::move(label), page, group, "on|off");
  setting.parse = [name, field](std::string_view text) -> Parsed<Assignment> {
    const std::optional<bool> on = ParseOnOff(text);
    if (!on) return BadValue(name, text, "on|off");
    return Change(OnOff(*on), {name}, [field, on](SettingsRecord& r) { r.*field = *on ? 1 : 0; });
  };
  setting.value = [field](const SettingsRecord& r) -> std::optional<std::string> {
    // A byte other than 0 or 1 is neither on nor off, so a stored 2 is displayed as "unknown".
    if (r.*field > 1) return std::nullopt;
    return OnOff(r.*field == 1);
  };
  // Prints the raw number without a range check, which is what FoundText needs when value returns
  // nothing.
  setting.stored = [field](const SettingsRecord& r) { return std::to_string(r.*field); };
  return setting;
}

// Two settings share the filterFlags byte, one bit each, so setting one has to carry the other's
// bit over.
Setting FilterFlagSetting(std::string name, std::string label, uint8_t bit) {
  Setting setting =
      NewSetting(name, std::move(label), SettingPage::kAdvanced, SettingGroup::kGeneral, "on|off");
  setting.parse = [name, bit](std::string_view text) -> Parsed<Assignment> {
    const std::optional<bool> on = ParseOnOff(text);
    if (!on) return BadValue(name, text, "on|off");
    return Change(OnOff(*on), {name}, [bit, on](SettingsRecord& r) {
      // The page writes only the two filter bits.
      const uint8_t kept = r.filterFlags & (kSlamclickFilterBit | kJitterFilterBit);
      r.filterFlags = static_cast<uint8_t>(*on ? kept | bit : kept & ~bit);
    });
  };
  setting.value = [bit](const SettingsRecord& r) -> std::optional<std::string> {
    // A foreign bit leaves both filter settings without a value, even though their own bits could
    // be read; FoundText then shows the whole byte.
    if ((r.filterFlags & ~(kSlamclickFilterBit | kJitterFilterBit)) != 0) return std::nullopt;
    return OnOff((r.filterFlags & bit) != 0);
  };
  setting.stored = [](const SettingsRecord& r) { return "flags " + Hex(r.filterFlags); };
  return setting;
}

// Levels count from 0 in the record and from 1 in names, so level 0 is cpi1.
std::string CpiName(size_t level) {
  return "cpi" + std::to_string(level + 1);
}

// Parses a CPI value of 50..26000 and rounds it; note says from what, when it was rounded.
std::optional<uint16_t> ParseCpi(std::string_view text, std::string& note) {
  // The range is checked before rounding, so 49 is refused and not rounded up to 50.
  const std::optional<uint32_t> given = ParseNumber(text, kMinCpi, kMaxCpi);
  if (!given) return std::nullopt;
  const uint32_t rounded = RoundCpi(*given);
  if (rounded != *given) note = "rounded from " + std::to_string(*given);
  return static_cast<uint16_t>(rounded);
}

// cpiN (both axes), cpiN.x or cpiN.y, by which axes it sets.
Setting CpiSetting(size_t level, bool x, bool y) {
  // At least one axis must be chosen: with neither, the name would come out as the .y form.
  const std::string base = CpiName(level);
  const std::string name = x && y ? base : base + (x ? ".x" : ".y");
  const std::string label = "CPI " + std::to_string(level + 1) + (x && y ? "" : x ? " X" : " Y");
  Setting setting =
      NewSetting(name, label, SettingPage::kBasic, SettingGroup::kSensor, "50..26000");
  // The combined entry is hidden, so SettingsOutOfRange reports a bad axis under its own name and
  // not a second time as cpiN.
  setting.shown = !(x && y);
  std::vector<std::string> fields = {name};
  // The combined setting claims both axes as well, so cpi1=800 with cpi1.x=400 is a clash in
  // ParseAssignments, while cpi1.x and cpi1.y can be given together.
  if (x && y) fields = {name, base + ".x", base + ".y"};
  setting.parse = [name, fields, level, x, y](std::string_view text) -> Parsed<Assignment> {
    std::string note;
    const std::optional<uint16_t> cpi = ParseCpi(text, note);
    if (!cpi) return BadValue(name, text, "50..26000");
    // The assignment's value is the rounded number, as it will be stored; the number typed
    // survives in the note alone.
    Assignment change = Change(std::to_string(*cpi), fields, [level, x, y, cpi](SettingsRecord& r) {
      CpiLevel& entry = r.cpiLevels[level];
      if (x) entry.cpiX = *cpi;
      if (y) entry.cpiY = *cpi;
      // One axis alone can make or end a difference: setting Y to 1600 on a level of 800 and 800
      // turns the mark on.
      MarkDiffer(entry);
    });
    change.note = note;
    return change;
  };
  setting.value = [level, x, y](const SettingsRecord& r) -> std::optional<std::string> {
    const CpiLevel& entry = r.cpiLevels[level];
    // An axis the setting does not cover is not checked: a bad Y leaves cpi1.x readable but cpi1
    // without a value.
    if ((x && !IsStoredCpi(entry.cpiX)) || (y && !IsStoredCpi(entry.cpiY))) return std::nullopt;
    if (x && y) {
      // Equal axes collapse to one number. Differing ones read as 800x1600, which parse does not
      // accept, since it takes a single number for both.
      if (entry.cpiX == entry.cpiY) return std::to_string(entry.cpiX);
      return std::to_string(entry.cpiX) + "x" + std::to_string(entry.cpiY);
    }
    return std::to_string(x ? entry.cpiX : entry.cpiY);
  };
  setting.stored = [level, x, y](const SettingsRecord& r) {
    const CpiLevel& entry = r.cpiLevels[level];
    if (x && y) return std::to_string(entry.cpiX) + "x" + std::to_string(entry.cpiY);
    return std::to_string(x ? entry.cpiX : entry.cpiY);
  };
  return setting;
}

Setting LevelCountSetting() {
  Setting setting =
      NewSetting("cpi-levels", "CPI Levels", SettingPage::kBasic, SettingGroup::kSensor, "1..4");
  setting.parse = [](std::string_view text) -> Parsed<Assignment> {
    const std::optional<uint32_t> count = ParseNumber(text, 1, kLevelCountMax);
    if (!count) return BadValue("cpi-levels", text, "1..4");
    // Changes the count alone; the CPI values of levels beyond it stay in the record.
    return Change(std::to_string(*count), {"cpi-levels"},
                  [count](SettingsRecord& r) { r.cpiLevelCount = static_cast<uint8_t>(*count); });
  };
  setting.value = [](const SettingsRecord& r) -> std::optional<std::string> {
    if (r.cpiLevelCount < 1 || r.cpiLevelCount > kLevelCountMax) return std::nullopt;
    return std::to_string(r.cpiLevelCount);
  };
  setting.stored = [](const SettingsRecord& r) { return std::to_string(r.cpiLevelCount); };
  return setting;
}

Setting LiftOffDistanceSetting() {
  Setting setting = NewSetting("lod", "LOD", SettingPage::kBasic, SettingGroup::kSensor, "1mm|2mm");
  setting.parse = [](std::string_view text) -> Parsed<Assignment> {
    // The value is written back in lower case, so "1MM" becomes "1mm" in the assignment.
    const bool one = EqualsIgnoringCase(text, "1mm");
    if (!one && !EqualsIgnoringCase(text, "2mm")) return BadValue("lod", text, "1mm|2mm");
    return Change(one ? "1mm" : "2mm", {"lod"},
                  [one](SettingsRecord& r) { r.liftOffDistance = one ? 1 : 2; });
  };
  setting.value = [](const SettingsRecord& r) -> std::optional<std::string> {
    // The byte holds the millimetres themselves, so 1 and 2 turn into text directly and 0 or 3 has
    // no value.
    if (r.liftOffDistance < 1 || r.liftOffDistance > 2) return std::nullopt;
    return std::to_string(r.liftOffDistance) + "mm";
  };
  setting.stored = [](const SettingsRecord& r) { return std::to_string(r.liftOffDistance); };
  return setting;
}

// Pairs the code stored under kPollingRateMask with the text that is both typed and shown.
struct PollingRate {
  uint8_t code;
  std::string_view hertz;
};
// The 1000 entry must stay first: CheckConnection takes kPollingRates[0] as the rate allowed on
// the cable.
constexpr PollingRate kPollingRates[] = {
    {kPollingRate1000, "1000"}, {kPollingRate2000, "2000"}, {kPollingRate4000, "4000"}};

// Gives a rate when no bit lies outside the two masks, the power mode bits are a listed
// combination and the rate code is known. The power mode is checked but left out of the result, so
// bytes that differ just in a listed mode give the same rate.
std::optional<std::string> PollingValue(const SettingsRecord& r) {
  if ((r.pollingRate & ~(kPollingRateMask | kPowerModeBits)) != 0) return std::nullopt;
  if (std::ranges::find(kPowerModes, r.pollingRate & kPowerModeBits) == std::end(kPowerModes)) {
    return std::nullopt;
  }
  for (const PollingRate& rate : kPollingRates) {
    if ((r.pollingRate & kPollingRateMask) == rate.code) return std::string(rate.hertz);
  }
  return std::nullopt;
}

Setting PollingSetting() {
  Setting setting = NewSetting("polling", "Polling Rate", SettingPage::kAdvanced,
                               SettingGroup::kGeneral, "1000|2000|4000");
  setting.parse = [](std::string_view text) -> Parsed<Assignment> {
    for (const PollingRate& rate : kPollingRates) {
      // Compared as text, not as a number, so "01000" and "1000Hz" are refused.
      if (text != rate.hertz) continue;
      const uint8_t code = rate.code;
      // The page stores the bare rate code, dropping the sensor power mode bits.
      Assignment change = Change(std::string(rate.hertz), {"polling"},
                                 [code](SettingsRecord& r) { r.pollingRate = code; });
      // Parsing does not know how the mouse is connected, so the higher rates are marked here and
      // refused later by CheckConnection.
      change.refusedOnCable = code != kPollingRate1000;
      return change;
    }
    return BadValue("polling", text, "1000|2000|4000");
  };
  setting.value = PollingValue;
  setting.stored = [](const SettingsRecord& r) { return "code " + Hex(r.pollingRate); };
  // With 4000 stored, the cable gives "1000Hz on the cable (4000Hz stored)"; any other connection
  // gives "4000Hz".
  setting.text = [](const SettingsRecord& r, Connection connection) {
    const std::optional<std::string> stored = PollingValue(r);
    const std::string text = stored ? *stored + "Hz" : "unknown";
    // On its cable the mouse runs at 1000 Hz whatever it keeps for the receiver.
    if (connection == Connection::Wired && text != "1000Hz") {
      return "1000Hz on the cable (" + text + " stored)";
    }
    return text;
  };
  return setting;
}

// The slot is an index into SettingsRecord::buttons, and the key is the tail of names such as
// filter.left.
struct PhysicalButton {
  std::string_view key;  // in setting names
  std::string_view label;
  size_t slot;
};
// Left and right must stay the first two entries, because BuildSettings passes entries 0 and 1 to
// SwitchModeSetting.
constexpr PhysicalButton kFilterButtons[] = {
    {"left", "Left Button", kSlotLeft},       {"right", "Right Button", kSlotRight},
    {"middle", "Middle Button", kSlotMiddle}, {"forward", "Forward Button", kSlotForward},
    {"back", "Back Button", kSlotBack},
};

// Works on a fixed slot, so filter.left means the left button in left-handed mode too, unlike the
// first row of the button mapping.
Setting ClickFilterSetting(const PhysicalButton& button) {
  const std::string name = "filter." + std::string(button.key);
  const size_t slot = button.slot;
  // Left and right alone have a spdt setting; for the other buttons the byte is taken as a plain
  // number.
  const bool hasSwitch = slot == kSlotLeft || slot == kSlotRight;
  Setting setting = NewSetting(name, std::string(button.label) + " Multiclick Filter",
                               SettingPage::kAdvanced, SettingGroup::kGeneral, "0..25");
  // The second field name stands for the shared byte. SwitchModeSetting claims it as well when it
  // enters a mode, so filter.left=5 with spdt.left=speed is refused, as one would overwrite the
  // other.
  const std::vector<std::string> fields = {name, "click-filter." + std::string(button.key)};
  setting.parse = [name, fields, slot](std::string_view text) -> Parsed<Assignment> {
    const std::optional<uint32_t> ms = ParseNumber(text, 0, kMaxClickFilter);
    if (!ms) return BadValue(name, text, "0..25");
    return Change(std::to_string(*ms), fields, [slot, ms](SettingsRecord& r) {
      // Overwrites the whole byte, so setting a filter also takes the button out of a switch mode.
      r.buttons[slot].clickFilter = static_cast<uint8_t>(*ms);
    });
  };
  setting.value = [slot, hasSwitch](const SettingsRecord& r) -> std::optional<std::string> {
    // The mode has to be tested before the range, or its code would be treated as a number of the
    // filter.
    const uint8_t filter = r.buttons[slot].clickFilter;
    // A button in a switch mode has no multiclick filter.
    if (hasSwitch && IsSwitchMode(filter)) return "none";
    if (filter > kMaxClickFilter) return std::nullopt;
    return std::to_string(filter);
  };
  setting.stored = [slot](const SettingsRecord& r) {
    return std::to_string(r.buttons[slot].clickFilter);
  };
  return setting;
}

struct SwitchMode {
  std::string_view name;
  std::string_view text;
  uint8_t code;  // 0: no switch mode
};
// The off entry must stay first: SwitchModeOf falls back on it for each byte that is no mode code.
constexpr SwitchMode kSwitchModes[] = {{"off", "OFF", 0},
                                       {"speed", "ZQ Speed Mode", kSpdtSpeedMode},
                                       {"safe", "ZQ Safe Mode", kSpdtSafeMode}};

const SwitchMode& SwitchModeOf(uint8_t clickFilter) {
  for (const SwitchMode& mode : kSwitchModes) {
    if (mode.code != 0 && mode.code == clickFilter) return mode;
  }
  return kSwitchModes[0];
}

Setting SwitchModeSetting(const PhysicalButton& button) {
  const std::string name = "spdt." + std::string(button.key);
  const std::string clickFilterField = "click-filter." + std::string(button.key);
  const size_t slot = button.slot;
  Setting setting = NewSetting(name, std::string(button.label) + " SPDT", SettingPage::kAdvanced,
                               SettingGroup::kGeneral, "off|speed|safe");
  setting.parse = [name, clickFilterField, slot](std::string_view text) -> Parsed<Assignment> {
    for (const SwitchMode& mode : kSwitchModes) {
      if (!EqualsIgnoringCase(text, mode.name)) continue;
      const uint8_t code = mode.code;
      std::vector<std::string> fields = {name};
      // Off does not claim the shared byte, so it can be combined with a filter: for spdt.left=off
      // and filter.left=5, the filter ends at 5 in either order, since off changes the byte only
      // while it holds a mode code.
      if (code != 0) fields.push_back(clickFilterField);
      return Change(std::string(mode.name), fields, [slot, code](SettingsRecord& r) {
        // Off acts only on a byte that holds a mode code and sets it to 8; a plain filter stays as
        // it was, so repeating off does not reset it.
        uint8_t& filter = r.buttons[slot].clickFilter;
        if (code != 0) {
          filter = code;
        } else if (IsSwitchMode(filter)) {
          filter = kFilterAfterSwitchMode;
        }
      });
    }
    return BadValue(name, text, "off|speed|safe");
  };
  // Each byte gives one of the three names, so this setting is never out of range and needs no
  // stored function.
  setting.value = [slot](const SettingsRecord& r) -> std::optional<std::string> {
    return std::string(SwitchModeOf(r.buttons[slot].clickFilter).name);
  };
  setting.text = [slot](const SettingsRecord& r, Connection) {
    return std::string(SwitchModeOf(r.buttons[slot].clickFilter).text);
  };
  return setting;
}

Setting LeftHandedSetting() {
  Setting setting = NewSetting("left-handed", "Left-handed Mode", SettingPage::kButtonMapping,
                               SettingGroup::kButtons, "on|off");
  // SwitchHandedness moves click filters along with the actions. If filter.right=3 were applied
  // before left-handed=on, the 3 would end up on the left button.
  setting.appliedFirst = true;
  setting.parse = [](std::string_view text) -> Parsed<Assignment> {
    const std::optional<bool> on = ParseOnOff(text);
    if (!on) return BadValue("left-handed", text, "on|off");
    return Change(OnOff(*on), {"left-handed"},
                  [on](SettingsRecord& r) { SwitchHandedness(r, *on); });
  };
  // The mode has no field of its own; it is read from the right button's action, so there is
  // always an answer.
  setting.value = [](const SettingsRecord& r) -> std::optional<std::string> {
    return OnOff(IsLeftHanded(r));
  };
  return setting;
}

// A row of the button mapping, which need not be one fixed button. offersFixedCpi is handed to
// ParseButtonAction and is false for the two wheel rows.
struct ButtonRow {
  std::string_view key;
  std::string_view label;
  size_t slot;  // the first row's slot depends on the mode; see SlotOf
  bool offersFixedCpi;
};
// The left button has no row of its own; the first row reaches it in left-handed mode.
constexpr ButtonRow kButtonRows[] = {
    {"first", "Right Button", kSlotRight, true},
    {"middle", "Middle Button", kSlotMiddle, true},
    {"forward", "Forward Button", kSlotForward, true},
    {"back", "Back Button", kSlotBack, true},
    {"wheel-up", "Wheel Up", kSlotWheelUp, false},
    {"wheel-down", "Wheel Down", kSlotWheelDown, false},
};

// The first row edits the right button, or the left one in left-handed mode.
size_t SlotOf(const ButtonRow& row, const SettingsRecord& r) {
  // The answer depends on the record, so callers must ask again for each record and not keep the
  // slot from when the table was built.
  if (row.slot == kSlotRight && IsLeftHanded(r)) return kSlotLeft;
  return row.slot;
}

std::string UnknownAction(const ButtonAssignment& entry) {
  return "unknown (action " + Hex(entry.action) + ", code " + Hex(entry.code) + ")";
}

Setting ButtonSetting(const ButtonRow& row) {
  const std::string name = "button." + std::string(row.key);
  Setting setting = NewSetting(name, std::string(row.label), SettingPage::kButtonMapping,
                               SettingGroup::kButtons, "an action (see --help)");
  // The first row then edits the left button, and DisplayLabel swaps the label to match.
  if (row.slot == kSlotRight) setting.leftHandedLabel = "Left Button";
  setting.parse = [name, row](std::string_view text) -> Parsed<Assignment> {
    Parsed<ActionValue> action = ParseButtonAction(text, row.offersFixedCpi);
    if (const InputError* error = ErrorOf(action)) return InputError{name + ": " + error->text};
    const ButtonAssignment codes = std::get<ActionValue>(action).codes;
    // The right button doing LEFT CLICK is what left-handed mode is: the first row cannot take
    // it without switching the mode, and the other buttons with it.
    if (row.slot == kSlotRight && IsLeftClick(codes)) {
      return InputError{name +
                        ": left-click there would make the mouse left-handed; use "
                        "left-handed=on"};
    }
    // The value is the standard spelling of the action where ButtonActionSyntax has one, otherwise
    // the text as typed.
    Assignment change =
        Change(ButtonActionSyntax(codes).value_or(std::string(text)), {name},
               [row, codes](SettingsRecord& r) {
                 ButtonAssignment& entry = r.buttons[SlotOf(row, r)];
                 // The click filter belongs to the button and not to its action, so it is kept;
                 // otherwise a new action would reset the filter or end a switch mode.
                 entry = {codes.action, codes.code, codes.param1, codes.param2, entry.clickFilter};
               });
    change.note = std::get<ActionValue>(action).note;
    return change;
  };
  // Returns nothing when the stored codes have no spelling; the stored function then gives them as
  // numbers.
  setting.value = [row](const SettingsRecord& r) {
    return ButtonActionSyntax(r.buttons[SlotOf(row, r)]);
  };
  setting.stored = [row](const SettingsRecord& r) {
    const ButtonAssignment& entry = r.buttons[SlotOf(row, r)];
    return "action " + Hex(entry.action) + ", code " + Hex(entry.code) + ", parameters " +
           std::to_string(entry.param1) + " and " + std::to_string(entry.param2);
  };
  setting.text = [row](const SettingsRecord& r, Connection) {
    const ButtonAssignment& entry = r.buttons[SlotOf(row, r)];
    return AssignmentText(entry).value_or(UnknownAction(entry));
  };
  return setting;
}

Setting MinutesSetting(std::string name, std::string label, Field field) {
  Setting setting =
      NewSetting(name, std::move(label), SettingPage::kPower, SettingGroup::kGeneral, "off|1..120");
  setting.parse = [name, field](std::string_view text) -> Parsed<Assignment> {
    if (EqualsIgnoringCase(text, "off")) {
      // Off keeps the minutes, so that turning it on again restores them.
      return Change("off", {name}, [field](SettingsRecord& r) { r.*field |= kFeatureOffBit; });
    }
    const std::optional<uint32_t> minutes = ParseNumber(text, 1, kMaxMinutes);
    if (!minutes) return BadValue(name, text, "off|1..120");
    // Replaces the whole byte, which clears the off bit too, so giving minutes also turns the
    // feature on.
    return Change(std::to_string(*minutes), {name}, [field, minutes](SettingsRecord& r) {
      r.*field = static_cast<uint8_t>(*minutes);
    });
  };
  setting.value = [field](const SettingsRecord& r) -> std::optional<std::string> {
    // Off is tested first because the minutes remain beneath the bit, and the byte as a whole is
    // then no plain number of minutes.
    if ((r.*field & kFeatureOffBit) != 0) return "off";
    if (r.*field < 1 || r.*field > kMaxMinutes) return std::nullopt;
    return std::to_string(r.*field);
  };
  setting.stored = [field](const SettingsRecord& r) { return std::to_string(r.*field); };
  setting.text = [field](const SettingsRecord& r, Connection) -> std::string {
    if ((r.*field & kFeatureOffBit) != 0) return "off";
    return "after " + std::to_string(r.*field) + " minute(s)";
  };
  return setting;
}

// The order here is the order in which Settings and SettingsOutOfRange give the entries. Names
// must be unique, as FindSetting returns the first match.
std::vector<Setting> BuildSettings() {
  using enum SettingPage;
  using enum SettingGroup;
  std::vector<Setting> settings;
  settings.push_back(LevelCountSetting());
  // Each level adds three entries: level 0 gives cpi1, cpi1.x and cpi1.y.
  for (size_t level = 0; level < kCpiLevelCount; ++level) {
    settings.push_back(CpiSetting(level, true, true));
    settings.push_back(CpiSetting(level, true, false));
    settings.push_back(CpiSetting(level, false, true));
  }
  settings.push_back(LiftOffDistanceSetting());
  settings.push_back(OnOffSetting("angle-snapping", "Angle Snapping", kBasic, kSensor,
                                  &SettingsRecord::angleSnapping));
  settings.push_back(OnOffSetting("ripple-control", "Ripple Control", kBasic, kSensor,
                                  &SettingsRecord::rippleControl));
  settings.push_back(OnOffSetting("lift-off-led", "LED on Lift-Off", kBasic, kSensor,
                                  &SettingsRecord::liftOffLed));
  settings.push_back(PollingSetting());
  settings.push_back(
      OnOffSetting("motion-sync", "Motion Sync", kAdvanced, kGeneral, &SettingsRecord::motionSync));
  settings.push_back(
      FilterFlagSetting("slamclick-filter", "Slamclick Filter", kSlamclickFilterBit));
  settings.push_back(FilterFlagSetting("jitter-filter", "Motion Jitter Filter", kJitterFilterBit));
  for (const PhysicalButton& button : kFilterButtons)
    settings.push_back(ClickFilterSetting(button));
  settings.push_back(SwitchModeSetting(kFilterButtons[0]));
  settings.push_back(SwitchModeSetting(kFilterButtons[1]));
  settings.push_back(LeftHandedSetting());
  for (const ButtonRow& row : kButtonRows) settings.push_back(ButtonSetting(row));
  settings.push_back(MinutesSetting("power-saving", "Power Saving", &SettingsRecord::powerSaving));
  settings.push_back(MinutesSetting("deep-sleep", "Deep Sleep", &SettingsRecord::deepSleep));
  return settings;
}

// Both CheckConnection overloads use this, so a typed rate and one from a whole record are refused
// in the same words.
InputError CableRefusal(const std::string& name, const std::string& value) {
  return {"bad value " + Quoted(value) + " for " + name +
          ": the mouse on its cable runs at 1000 Hz; allowed 1000"};
}

Parsed<Assignment> ParseArgument(const std::string& argument) {
  // Splits at the first equals sign, so a later one belongs to the value. In "cpi1=800" the name
  // is cpi1 and the value 800. The name must match exactly, letter case included.
  const size_t equals = argument.find('=');
  if (equals == std::string::npos) {
    return InputError{Quoted(argument) + " is not NAME=VALUE"};
  }
  const std::string name = argument.substr(0, equals);
  const Setting* setting = FindSetting(name);
  if (setting == nullptr) {
    return InputError{"unknown setting " + Quoted(name) + " (k5wctl --help lists the settings)"};
  }
  // The view points into the argument, so a parse function has to copy whatever the assignment
  // keeps.
  Parsed<Assignment> parsed = setting->parse(std::string_view(argument).substr(equals + 1));
  if (auto* assignment = std::get_if<Assignment>(&parsed)) assignment->setting = setting;
  return parsed;
}
}  // namespace

// The enumerator's number is the index, so the names must stand in the order of SettingGroup.
std::string_view GroupName(SettingGroup group) {
  constexpr std::string_view kNames[] = {"sensor", "general", "buttons"};
  return kNames[static_cast<size_t>(group)];
}

// The titles must follow the order of SettingPage, and a new page needs a title here, or the index
// would run past the array.
std::string_view PageTitle(SettingPage page) {
  constexpr std::string_view kTitles[] = {"Basic Settings", "Advanced Settings", "Button Mapping",
                                          "Power Settings"};
  return kTitles[static_cast<size_t>(page)];
}

// The static vector is built by the first call, which the language makes safe between threads. Its
// entries do not move afterwards, so FindSetting and Assignment::setting can hand out pointers to
// them.
std::span<const Setting> Settings() {
  static const std::vector<Setting> settings = BuildSettings();
  return settings;
}

const Setting* FindSetting(std::string_view name) {
  const std::span<const Setting> settings = Settings();
  const auto it = std::ranges::find(settings, name, &Setting::name);
  return it == settings.end() ? nullptr : &*it;
}

// A text function takes precedence over value, which is how a stored polling rate can be shown
// together with the rate in use.
std::string DisplayText(const Setting& setting, const SettingsRecord& record,
                        Connection connection) {
  if (setting.text) return setting.text(record, connection);
  return setting.value(record).value_or("unknown");
}

// Shows the value in the form the setting uses where there is one, and the raw contents where
// value returns nothing.
std::string FoundText(const Setting& setting, const SettingsRecord& record) {
  if (std::optional<std::string> value = setting.value(record)) return *value;
  return setting.stored(record);
}

std::string DisplayLabel(const Setting& setting, const SettingsRecord& record) {
  if (!setting.leftHandedLabel.empty() && IsLeftHanded(record)) return setting.leftHandedLabel;
  return setting.label;
}

// Goes through all arguments before it fails, so the user sees the faults together. One fault is
// enough for no assignment to be returned.
Parsed<std::vector<Assignment>> ParseAssignments(std::span<const std::string> arguments) {
  std::vector<Assignment> assignments;
  std::vector<std::string> errors;
  std::map<std::string, std::string> setterOfField;
  for (const std::string& argument : arguments) {
    Parsed<Assignment> parsed = ParseArgument(argument);
    if (const InputError* error = ErrorOf(parsed)) {
      errors.push_back(error->text);
      continue;
    }
    Assignment& assignment = std::get<Assignment>(parsed);
    for (const std::string& field : assignment.fields) {
      // emplace keeps the earlier entry, so it->second is the argument that claimed the field
      // first. After cpi1=800 has claimed cpi1, cpi1.x and cpi1.y, cpi1.y=400 fails on cpi1.y and
      // the error quotes both.
      const auto [it, fresh] = setterOfField.emplace(field, argument);
      if (!fresh) {
        errors.push_back(Quoted(it->second) + " and " + Quoted(argument) + " set the same value");
        // One report per argument is enough: cpi1=800 given twice would clash on the first of its
        // three fields and need not be reported for the others.
        break;
      }
    }
    assignments.push_back(std::move(assignment));
  }
  if (!errors.empty()) {
    std::string text;
    for (const std::string& error : errors) text += (text.empty() ? "" : "\n") + error;
    return InputError{text};
  }
  return assignments;
}

// For typed assignments. Each must have its setting filled in, as ParseAssignments leaves them,
// since the refusal takes the name from it.
std::optional<InputError> CheckConnection(std::span<const Assignment> assignments,
                                          Connection connection) {
  if (connection != Connection::Wired) return std::nullopt;
  for (const Assignment& assignment : assignments) {
    if (assignment.refusedOnCable) return CableRefusal(assignment.setting->name, assignment.value);
  }
  return std::nullopt;
}

std::optional<InputError> CheckConnection(const SettingsRecord& wanted, const SettingsRecord& held,
                                          Connection connection) {
  if (connection != Connection::Wired) return std::nullopt;
  const std::optional<std::string> polling = PollingValue(wanted);
  // A rate the mouse already holds passes, as it would change nothing: wanting 4000 is refused
  // when 2000 is held but not when 4000 is. A rate that cannot be read is not judged here, since
  // value returns nothing for it and SettingsOutOfRange can report it.
  if (!polling || *polling == kPollingRates[0].hertz || polling == PollingValue(held)) {
    return std::nullopt;
  }
  return CableRefusal("polling", *polling);
}

void ApplyAssignments(std::span<const Assignment> assignments, SettingsRecord& record) {
  // Two passes let a setting marked appliedFirst take effect before the others, wherever it stood
  // among the arguments. Within a pass the given order is kept.
  for (bool first : {true, false}) {
    for (const Assignment& assignment : assignments) {
      if (assignment.setting->appliedFirst == first) assignment.apply(record);
    }
  }
}

// Hidden settings are skipped, so a bad CPI axis is named once. The pointers lead into the static
// table and need no owner.
std::vector<const Setting*> SettingsOutOfRange(const SettingsRecord& record) {
  std::vector<const Setting*> out;
  for (const Setting& setting : Settings()) {
    if (setting.shown && !setting.value(record)) out.push_back(&setting);
  }
  return out;
}

}  // namespace k5w
