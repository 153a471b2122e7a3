/*
 * Checks the key name lookup and the conversions between virtual-key codes and usages over the
 * whole byte range, and a few values beyond it. ExpectedNames and ExpectedPairs build the expected
 * tables, and the tests walk through the codes and compare. The expectations are themselves
 * checked, by requiring that each code be listed once and by counting how many codes a conversion
 * changes. The last tests chain the lookups: captured code to stored usage, back to a code, and on
 * to its name.
 */
#include "key_tables.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace k5w {
namespace {

// The expectations are written out from the published key tables, runs as rules and single
// codes row by row, independently of how the lookups store them.

std::map<int, std::string> ExpectedNames() {
  std::map<int, std::string> names;
  // The digit row and the keypad share their names: for i = 7 both 0x37 and 0x67 are "7".
  for (int i = 0; i < 10; ++i) {
    names[0x30 + i] = std::string(1, static_cast<char>('0' + i));
    names[0x60 + i] = std::string(1, static_cast<char>('0' + i));
  }
  for (int i = 0; i < 26; ++i) names[0x41 + i] = std::string(1, static_cast<char>('A' + i));
  for (int i = 0; i < 24; ++i) names[0x70 + i] = std::string("F").append(std::to_string(i + 1));
  // Spaces at the end, as in "UP ARROW ", belong to the expected name and are compared.
  const std::map<int, std::string> singles = {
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
  // insert leaves existing entries alone, so a code given both in a run above and here would keep
  // the name from the run.
  names.insert(singles.begin(), singles.end());
  return names;
}

// Both ends belong to the range, so a single code has first equal to last.
struct CodeRange {
  int first;
  int last;
};

// Together with the keys of ExpectedNames these must cover 1 to 255 without gap or overlap. A code
// that gains a name has to leave its range here.
const std::vector<CodeRange> kUnnamedRanges = {
    {0x03, 0x03}, {0x05, 0x07}, {0x0A, 0x0B}, {0x0E, 0x12}, {0x15, 0x1A},
    {0x1C, 0x1F}, {0x3A, 0x40}, {0x5E, 0x5F}, {0x6C, 0x6C}, {0x88, 0x8F},
    {0x92, 0x9F}, {0xA9, 0xAD}, {0xB0, 0xB9}, {0xC1, 0xDA}, {0xDF, 0xFE},
};

// Virtual-key code to usage for every pair that converts both ways.
std::map<uint16_t, uint16_t> ExpectedPairs() {
  std::map<uint16_t, uint16_t> pairs;
  // Letters run from 0x41 - 0x3D = 0x04 to 0x5A - 0x3D = 0x1D.
  for (uint16_t vk = 0x41; vk <= 0x5A; ++vk) pairs[vk] = static_cast<uint16_t>(vk - 0x3D);
  // Zero is not in this run: usages put it after nine, so 0x39 gives 0x26 and 0x30 gives 0x27
  // below. The keypad does the same, with 0x69 giving 0x61 and 0x60 giving 0x62.
  for (uint16_t vk = 0x31; vk <= 0x39; ++vk) pairs[vk] = static_cast<uint16_t>(vk - 0x13);
  for (uint16_t vk = 0x70; vk <= 0x7B; ++vk) pairs[vk] = static_cast<uint16_t>(vk - 0x36);
  for (uint16_t vk = 0x61; vk <= 0x69; ++vk) pairs[vk] = static_cast<uint16_t>(vk - 0x08);
  const std::map<uint16_t, uint16_t> singles = {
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
  pairs.insert(singles.begin(), singles.end());
  return pairs;
}

// Converts one way only: 0x03 becomes usage 0x48, but 0x48 goes back to 0x13. That is why it is
// kept out of ExpectedPairs.
constexpr uint16_t kBreakVk = 0x03;
constexpr uint16_t kPauseUsage = 0x48;
// 0x141 is 0x41 with a higher bit set, so a lookup that kept only the low byte would take it for
// the letter A.
constexpr uint16_t kBeyondTables[] = {0x100, 0x141, 0xFFFF};

TEST(KeyNameForVk, NamesEveryCodeFromTheTablesAndNoOther) {
  const std::map<int, std::string> names = ExpectedNames();
  std::map<int, int> listed;  // how many of the two lists hold each code
  for (const auto& [vk, name] : names) ++listed[vk];
  for (const CodeRange& range : kUnnamedRanges) {
    for (int vk = range.first; vk <= range.last; ++vk) ++listed[vk];
  }
  for (int vk = 1; vk <= 0xFF; ++vk) {
    SCOPED_TRACE(vk);
    // A code in neither list counts 0 and one in both counts 2, so a slip in the expectations
    // shows up here and is not blamed on the lookup.
    ASSERT_EQ(listed[vk], 1) << "the expectations must cover each code once";
    const auto named = names.find(vk);
    EXPECT_EQ(KeyNameForVk(vk), named == names.end() ? "" : named->second);
  }
}

TEST(KeyNameForVk, CodesOutsideOneTo255HaveNoName) {
  for (int vk : {0, -1, 0x100, 0x141, 0xFFFF}) EXPECT_EQ(KeyNameForVk(vk), "") << vk;
}

TEST(VkToUsage, ConvertsEveryPairedCodeAndPassesTheRestThrough) {
  const std::map<uint16_t, uint16_t> pairs = ExpectedPairs();
  int changed = 0;
  for (uint16_t vk = 0; vk <= 0xFF; ++vk) {
    const auto pair = pairs.find(vk);
    uint16_t expected = pair == pairs.end() ? vk : pair->second;
    if (vk == kBreakVk) expected = kPauseUsage;
    EXPECT_EQ(VkToUsage(vk), expected) << vk;
    if (VkToUsage(vk) != vk) ++changed;
  }
  // The 105 pairs and the one-way 0x03 make 106. A pair dropped from both the table and the
  // expectations would still change this count.
  EXPECT_EQ(changed, 106);
  for (uint16_t vk : kBeyondTables) EXPECT_EQ(VkToUsage(vk), vk);
}

TEST(UsageToVk, ConvertsEveryPairedUsageAndPassesTheRestThrough) {
  std::map<uint16_t, uint16_t> vkForUsage;
  // Two codes with the same usage would overwrite each other here. The count of 105 below would
  // then come out too low.
  for (const auto& [vk, usage] : ExpectedPairs()) vkForUsage[usage] = vk;
  int changed = 0;
  for (uint16_t usage = 0; usage <= 0xFF; ++usage) {
    const auto pair = vkForUsage.find(usage);
    EXPECT_EQ(UsageToVk(usage), pair == vkForUsage.end() ? usage : pair->second) << usage;
    if (UsageToVk(usage) != usage) ++changed;
  }
  EXPECT_EQ(changed, 105);
  for (uint16_t usage : kBeyondTables) EXPECT_EQ(UsageToVk(usage), usage);
}

TEST(KeyPairs, EveryPairConvertsBackToItself) {
  for (const auto& [vk, usage] : ExpectedPairs()) {
    EXPECT_EQ(UsageToVk(VkToUsage(vk)), vk) << vk;
    EXPECT_EQ(VkToUsage(UsageToVk(usage)), usage) << usage;
  }
}

// A key captured in the dialog, the usage the mouse stores for it, and the name shown for that
// usage when the settings are read back.
struct StoredKeyCase {
  uint16_t capturedVk;
  uint16_t storedUsage;
  const char* shownName;
};

TEST(KeyTables, CapturedKeysAreStoredAndShownAsPublished) {
  // Codes without a pair are stored as they are, and what they read back as depends on the usage
  // of the same number. 0x7C stays F13, while 0x0C is also the usage of the letter I (0x49 - 0x3D)
  // and so is shown as "I". 0x03 goes to 0x48, then to 0x13, which is "PAUSE".
  const StoredKeyCase cases[] = {
      {0x41, 0x04, "A"},          {0x30, 0x27, "0"},           {0x60, 0x62, "0"},
      {0x7B, 0x45, "F12"},        {0x7C, 0x7C, "F13"},         {0x0D, 0x28, "ENTER"},
      {0x0C, 0x0C, "I"},          {kBreakVk, 0x48, "PAUSE"},   {0x26, 0x52, "UP ARROW "},
      {0xAF, 0x80, "Volume Up "}, {0x01, 0x01, "Left Button"}, {0xFF, 0xFF, "Fn"},
  };
  for (const StoredKeyCase& c : cases) {
    SCOPED_TRACE(c.capturedVk);
    EXPECT_EQ(VkToUsage(c.capturedVk), c.storedUsage);
    EXPECT_EQ(KeyNameForVk(UsageToVk(c.storedUsage)), c.shownName);
  }
}

TEST(KeyTables, StoredKeypadEnterReadsBackAsX) {
  // 0x58 lies just below the keypad digits, whose usages begin at 0x59, so it passes through
  // unchanged and names the letter at 0x41 + 23.
  EXPECT_EQ(KeyNameForVk(UsageToVk(0x58)), "X");  // a usage without a pair is taken as a code
}

}  // namespace
}  // namespace k5w
