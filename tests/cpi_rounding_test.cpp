/*
 * Checks RoundCpi against a table of inputs and expected results, reaching past both ends of the
 * range.
 */
#include <gtest/gtest.h>

#include "cpi_rounding.h"

namespace k5w {
namespace {

TEST(CpiRoundingTest, RoundsIntoRangeToStepsOfFiftyWithTwentyFiveRoundingUp) {
  // 1624 is 24 above 1600 and goes down; 1625 is 25 above and goes up.
  const std::pair<uint32_t, uint32_t> cases[] = {
      {0, 50},        {49, 50},       {50, 50},       {74, 50},
      {75, 100},      {1624, 1600},   {1625, 1650},   {1650, 1650},
      {12345, 12350}, {25974, 25950}, {25975, 26000}, {25990, 26000},
      {26000, 26000}, {26024, 26000}, {99999, 26000}, {0xFFFFFFFF, 26000},
  };
  for (const auto& [given, rounded] : cases) EXPECT_EQ(RoundCpi(given), rounded) << given;
}

}  // namespace
}  // namespace k5w
