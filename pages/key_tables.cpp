/*
 * Translates key codes through three 256-entry tables: code to name, virtual key to HID usage, and
 * usage back to virtual key. The tables are built at compile time from short lists of runs and
 * single entries, and the public functions only check the range and look up. Both conversion
 * tables come from the same pair list, so a paired code survives being stored and read back. A
 * code may have a name without having a pair, as F13 to F24 do.
 */
#include "key_tables.h"

#include <array>
#include <string_view>

namespace k5w {
namespace {

constexpr size_t kCodeCount = 256;

// A run of consecutive virtual-key codes whose names are consecutive entries of `names`.
struct NameRun {
  // The run covers firstVk to firstVk + count - 1, and names must point to at least count entries,
  // because BuildNameTable does not check the array's length.
  uint8_t firstVk;
  uint8_t count;
  const std::string_view* names;
};

struct KeyName {
  uint8_t vk;
  std::string_view name;
};

constexpr std::string_view kDigitNames[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
constexpr std::string_view kLetterNames[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I",
                                             "J", "K", "L", "M", "N", "O", "P", "Q", "R",
                                             "S", "T", "U", "V", "W", "X", "Y", "Z"};
constexpr std::string_view kFunctionKeyNames[] = {
    "F1",  "F2",  "F3",  "F4",  "F5",  "F6",  "F7",  "F8",  "F9",  "F10", "F11", "F12",
    "F13", "F14", "F15", "F16", "F17", "F18", "F19", "F20", "F21", "F22", "F23", "F24"};

constexpr NameRun kNameRuns[] = {
    {0x30, 10, kDigitNames},        // top-row digits
    {0x41, 26, kLetterNames},       // letters
    {0x60, 10, kDigitNames},        // keypad digits share the top-row names
    {0x70, 24, kFunctionKeyNames},  // F1-F24
};

// The blanks after "UP ARROW" and "Volume Up" are part of the names the user has always seen.
constexpr KeyName kSingleNames[] = {
    {0x01, "Left Button"},
    {0x02, "Right Button"},
    {0x04, "Middle Button"},
    {0x08, "BACK"},
    {0x09, "TAB"},
    {0x0C, "CLEAR"},
    {0x0D, "ENTER"},
    {0x13, "PAUSE"},
    {0x14, "CAPS LOCK"},
    {0x1B, "ESC"},
    {0x20, "SPACE"},
    {0x21, "PAGE UP"},
    {0x22, "PAGE DOWN"},
    {0x23, "END"},
    {0x24, "HOME"},
    {0x25, "LEFT ARROW"},
    {0x26, "UP ARROW "},
    {0x27, "RIGHT ARROW"},
    {0x28, "DOWN ARROW"},
    {0x29, "SELECT"},
    {0x2A, "PRINT"},
    {0x2B, "EXECUTE"},
    {0x2C, "PRINT SCREEN"},
    {0x2D, "INS"},
    {0x2E, "DEL"},
    {0x2F, "HELP"},
    {0x5B, "Left Window"},
    {0x5C, "Right Window"},
    {0x5D, "Application"},
    {0x6A, "*"},
    {0x6B, "+"},
    {0x6D, "-"},
    {0x6E, "."},
    {0x6F, "/"},
    {0x90, "NUM LOCK"},
    {0x91, "SCROLL LOCK"},
    {0xA0, "Left SHIFT"},
    {0xA1, "Right SHIFT"},
    {0xA2, "Left CONTROL"},
    {0xA3, "Right CONTROL"},
    {0xA4, "Left ALT"},
    {0xA5, "Right ALT"},
    {0xA6, "Browser Back"},
    {0xA7, "Browser Forward"},
    {0xA8, "Browser Refresh"},
    {0xAE, "Volume Down"},
    {0xAF, "Volume Up "},
    {0xBA, ";"},
    {0xBB, "+"},
    {0xBC, ","},
    {0xBD, "-"},
    {0xBE, "."},
    {0xBF, "/"},
    {0xC0, "`"},
    {0xDB, "["},
    {0xDC, "\\"},
    {0xDD, "]"},
    {0xDE, "'"},
    {0xFF, "Fn"},
};

// A run of virtual-key codes paired with consecutive HID usages.
struct PairRun {
  uint8_t firstVk;
  uint8_t count;
  uint8_t firstUsage;
};

struct KeyPair {
  uint8_t vk;
  uint8_t usage;
};

// Offsets carry over within a run: F5 is 0x74, four past 0x70, so its usage is 0x3A + 4 = 0x3E.
// Keypad digits share names with the top row but not usages: 0x31 maps to 0x1E and 0x61 to 0x59,
// so the two keys stay distinct when read back.
constexpr PairRun kPairRuns[] = {
    {0x41, 26, 0x04},  // A-Z
    {0x31, 9, 0x1E},   // 1-9
    {0x70, 12, 0x3A},  // F1-F12
    {0x61, 9, 0x59},   // keypad 1-9
};

// Both zeros are listed here because HID puts 0 after 9, while the virtual-key codes put it before
// 1. A virtual key or usage must not appear twice across the two lists, or the later pair would
// replace the earlier one in a table and break the round trip.
constexpr KeyPair kSinglePairs[] = {
    {0x30, 0x27}, {0x60, 0x62}, {0x08, 0x2A}, {0x09, 0x2B}, {0x0D, 0x28}, {0x13, 0x48},
    {0x14, 0x39}, {0x1B, 0x29}, {0x20, 0x2C}, {0x21, 0x4B}, {0x22, 0x4E}, {0x23, 0x4D},
    {0x24, 0x4A}, {0x25, 0x50}, {0x26, 0x52}, {0x27, 0x4F}, {0x28, 0x51}, {0x2C, 0x46},
    {0x2D, 0x49}, {0x2E, 0x4C}, {0x5B, 0xE3}, {0x5C, 0xE7}, {0x5D, 0x65}, {0x6A, 0x55},
    {0x6B, 0x57}, {0x6D, 0x56}, {0x6E, 0x63}, {0x6F, 0x54}, {0x90, 0x53}, {0x91, 0x47},
    {0xA0, 0xE1}, {0xA1, 0xE5}, {0xA2, 0xE0}, {0xA3, 0xE4}, {0xA4, 0xE2}, {0xA5, 0xE6},
    {0xAE, 0x81}, {0xAF, 0x80}, {0xBA, 0x33}, {0xBB, 0x2E}, {0xBC, 0x36}, {0xBD, 0x2D},
    {0xBE, 0x37}, {0xBF, 0x38}, {0xC0, 0x35}, {0xDB, 0x2F}, {0xDC, 0x31}, {0xDD, 0x30},
    {0xDE, 0x34},
};

// Break has no usage of its own: it is stored as Pause, which reads back as the Pause key.
constexpr KeyPair kBreakToPause = {0x03, 0x48};

using NameTable = std::array<std::string_view, kCodeCount>;
using CodeMap = std::array<uint8_t, kCodeCount>;

// Entries that no list mentions stay empty views, which KeyNameForVk returns as an empty string.
// Single names are written last and would win over a run covering the same code.
constexpr NameTable BuildNameTable() {
  NameTable table{};
  for (const NameRun& run : kNameRuns) {
    for (size_t i = 0; i < run.count; ++i) table[run.firstVk + i] = run.names[i];
  }
  for (const KeyName& key : kSingleNames) table[key.vk] = key.name;
  return table;
}

// The starting point of both conversion tables: codes that no pair overwrites map to themselves,
// so this fill has to come before the pairs.
constexpr CodeMap IdentityMap() {
  CodeMap map{};
  for (size_t i = 0; i < kCodeCount; ++i) map[i] = static_cast<uint8_t>(i);
  return map;
}

// Calls visit(vk, usage) for every pair that converts both ways.
template <typename Visit>
constexpr void ForEachPair(Visit visit) {
  for (const PairRun& run : kPairRuns) {
    for (uint8_t i = 0; i < run.count; ++i) {
      visit(static_cast<uint8_t>(run.firstVk + i), static_cast<uint8_t>(run.firstUsage + i));
    }
  }
  for (const KeyPair& pair : kSinglePairs) visit(pair.vk, pair.usage);
}

constexpr CodeMap BuildVkToUsage() {
  CodeMap map = IdentityMap();
  ForEachPair([&map](uint8_t vk, uint8_t usage) { map[vk] = usage; });
  // Set here and not in the shared pair list: visited after the Pause pair, it would also claim
  // usage 0x48 in the reverse table, and a stored Pause would read back as 0x03 instead of 0x13.
  map[kBreakToPause.vk] = kBreakToPause.usage;
  return map;
}

constexpr CodeMap BuildUsageToVk() {
  CodeMap map = IdentityMap();
  ForEachPair([&map](uint8_t vk, uint8_t usage) { map[usage] = vk; });
  return map;
}

constexpr NameTable kNames = BuildNameTable();
constexpr CodeMap kVkToUsage = BuildVkToUsage();
constexpr CodeMap kUsageToVk = BuildUsageToVk();

// Codes from 256 up lie outside the table and are returned unchanged, so 0x100 stays 0x100.
uint16_t MapCode(const CodeMap& map, uint16_t code) {
  return code < kCodeCount ? map[code] : code;
}

}  // namespace

std::string KeyNameForVk(int vk) {
  // Both bounds are checked while vk is still signed; a negative value cast to size_t would become
  // a huge index.
  if (vk < 0 || vk >= static_cast<int>(kCodeCount)) return {};
  return std::string(kNames[static_cast<size_t>(vk)]);
}

uint16_t VkToUsage(uint16_t vk) {
  return MapCode(kVkToUsage, vk);
}

uint16_t UsageToVk(uint16_t usage) {
  return MapCode(kUsageToVk, usage);
}

}  // namespace k5w
