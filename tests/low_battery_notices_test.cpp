/*
 * Feeds runs of battery states to a LowBatteryNotices object and checks which notice, if any, each
 * state calls for. A notice depends on what came earlier in the run, so every case is a sequence
 * played in order on a fresh object. The cases pin down the thresholds at 15 and 5 percent, and
 * that the cable makes the notices due again while a lost connection or a rising level does not.
 */
#include "low_battery_notices.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace k5w {
namespace {

constexpr auto kLow = LowBatteryNotice::kLow;
constexpr auto kCritical = LowBatteryNotice::kCritical;
// The value-initialized state stands for a mouse that is not connected.
constexpr BatteryState kLost{};

BatteryState Wireless(uint8_t level) {
  return {Connection::Wireless, level};
}
BatteryState Wired(uint8_t level) {
  return {Connection::Wired, level};
}

// A run of battery states and the notice each one calls for.
struct Step {
  BatteryState state;
  // Empty, written {} in the table, when the state must give no notice.
  std::optional<LowBatteryNotice> notice;
};
struct Case {
  // Also becomes the test's name suffix, so it must be unique and free of spaces and punctuation.
  const char* name;
  std::vector<Step> steps;
};

// GoogleTest finds this by argument-dependent lookup and prints the name instead of the raw bytes
// of the case.
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

class LowBatteryNoticesTest : public ::testing::TestWithParam<Case> {};

TEST_P(LowBatteryNoticesTest, NoticeForEachState) {
  LowBatteryNotices notices;
  int index = 0;
  for (const Step& step : GetParam().steps) {
    // Take changes what later calls return, so it is called exactly once per step.
    EXPECT_EQ(notices.Take(step.state), step.notice) << "step " << index;
    ++index;
  }
}

// A critical notice uses up the low one too: after 3 gives kCritical, 10 gives nothing although it
// is below 15. Going on the cable resets both, so a later 15 gives kLow and 5 gives kCritical
// again.
INSTANTIATE_TEST_SUITE_P(
    Runs, LowBatteryNoticesTest,
    ::testing::Values(Case{"FallingLevelCrossesEachThresholdOnce",
                           {{Wireless(16), {}},
                            {Wireless(15), kLow},
                            {Wireless(15), {}},
                            {Wireless(14), {}},
                            {Wireless(6), {}},
                            {Wireless(5), kCritical},
                            {Wireless(4), {}},
                            {Wireless(0), {}}}},
                      Case{"LevelFirstSeenVeryLowGivesTheUrgentNoticeAlone",
                           {{Wireless(3), kCritical}, {Wireless(10), {}}, {Wireless(2), {}}}},
                      Case{"LowAtStartIsNoticed", {{Wireless(12), kLow}, {Wireless(12), {}}}},
                      Case{"ValuesAboveAHundredAreFull",
                           {{Wireless(150), {}}, {Wireless(255), {}}}},
                      Case{"LostMouseAndReconnectsAtTheSameLevelTellNothingNew",
                           {{Wireless(12), kLow},
                            {kLost, {}},
                            {Wireless(12), {}},
                            {kLost, {}},
                            {Wireless(11), {}},
                            {Wireless(5), kCritical},
                            {kLost, {}},
                            {Wireless(5), {}}}},
                      Case{"LevelRisingWithoutTheCableDoesNotRearm",
                           {{Wireless(15), kLow}, {Wireless(40), {}}, {Wireless(15), {}}}},
                      Case{"CableRearmsBothNotices",
                           {{Wireless(4), kCritical},
                            {Wired(4), {}},
                            {Wired(30), {}},
                            {Wireless(30), {}},
                            {Wireless(15), kLow},
                            {Wireless(5), kCritical}}},
                      Case{"FullMouseOnTheCableRearmsToo",
                           {{Wireless(15), kLow}, {Wired(100), {}}, {Wireless(15), kLow}}},
                      Case{"OnTheCableALowLevelIsNoNotice", {{Wired(3), {}}, {Wired(14), {}}}},
                      Case{"LostMouseLeavesTheNoticesArmed", {{kLost, {}}, {Wireless(15), kLow}}}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace k5w
