/*
 * Checks the texts shown for firmware versions and battery levels through tables of inputs and
 * expected strings. Versions are packed as hex digits that read as a decimal number of hundredths,
 * and their text must not depend on the process locale.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "comma_locale.h"
#include "status_text.h"

namespace k5w {
namespace {

struct VersionCase {
  uint16_t word;
  const char* text;
};

// The word is written in hex and those digits are read as decimal: 0x1234 becomes 1234, divided by
// 100 gives 12.34.
TEST(StatusTextTest, VersionWordReadsItsHexDigitsAsHundredths) {
  const VersionCase cases[] = {
      {0x0103, "1.03"},
      {0x0120, "1.20"},
      {0x1234, "12.34"},
      {0x9999, "99.99"},
      {0x0000, "0.00"},
      {0x0007, "0.07"},
      {0x0200, "2.00"},
      // A letter digit ends the decimal reading: "10a" reads as 10, "a" and "ffff" as 0.
      {0x010A, "0.10"},
      {0x000A, "0.00"},
      {0xFFFF, "0.00"},
      {0x1A23, "0.01"},
  };
  for (const VersionCase& c : cases) {
    EXPECT_EQ(VersionText(c.word), c.text) << std::hex << c.word;
  }
}

TEST(StatusTextTest, NumbersKeepTheirPointUnderACommaDecimalLocale) {
  const test::CommaDecimalLocale locale;
  ASSERT_TRUE(locale.Active()) << "no comma-decimal locale; scripts/install-deps.sh makes one";
  char printed[16];
  std::snprintf(printed, sizeof printed, "%.2f", 1.03);
  // Proves that the comma locale is really in force; without it the checks below would pass for
  // any implementation.
  ASSERT_STREQ(printed, "1,03") << "printf follows this locale";

  EXPECT_EQ(VersionText(0x0103), "1.03");
  EXPECT_EQ(VersionText(0x1234), "12.34");
  EXPECT_EQ(TwoDecimalsText(1.03), "1.03");
}

// 0.005 gives 0.01 because the nearest double lies slightly above it, while 1.004 falls to 1.00.
TEST(StatusTextTest, TwoDecimalsRoundAsPrintfDoes) {
  const std::pair<double, const char*> cases[] = {
      {1.03, "1.03"}, {0.0, "0.00"},   {99.99, "99.99"}, {655.35, "655.35"},
      {2.0, "2.00"},  {0.005, "0.01"}, {1.004, "1.00"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(TwoDecimalsText(value), text) << value;
}

// The whole number keeps versions comparable without fractions: 0x0199 gives 199, just below 200
// for 0x0200.
TEST(StatusTextTest, VersionNumberIsTheValueBeforeTheDivision) {
  EXPECT_EQ(VersionNumber(0x0199), 199);
  EXPECT_EQ(VersionNumber(0x0200), 200);
  EXPECT_EQ(VersionNumber(0x010A), 10);
}

struct BatteryCase {
  uint8_t level;
  bool wired;
  const char* text;
};

// Levels above 100 are shown as 100%. On the cable a level below 100 reads Charging, so 99 hides
// its number while 150 shows 100%.
TEST(StatusTextTest, BatteryTextByConnection) {
  const BatteryCase cases[] = {
      {85, false, "85%"},   {0, false, "0%"},     {100, false, "100%"},   {101, false, "100%"},
      {120, false, "100%"}, {255, false, "100%"}, {99, true, "Charging"}, {0, true, "Charging"},
      {100, true, "100%"},  {150, true, "100%"},
  };
  for (const BatteryCase& c : cases) {
    EXPECT_EQ(BatteryText(c.level, c.wired), c.text) << int{c.level} << " wired " << c.wired;
  }
}

}  // namespace
}  // namespace k5w
