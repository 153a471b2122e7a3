/*
 * Checks GaugeOf against a table of battery states, chosen around the levels at which the picture
 * changes.
 */
#include "battery_gauge.h"

#include <gtest/gtest.h>

namespace k5w {
namespace {

TEST(BatteryGaugeTest, ShowsTheLevelInQuartersRedWhenLowAndAFlashWhileCharging) {
  struct Case {
    BatteryState state;
    BatteryGauge gauge;
  };
  // A bar stands for a quarter that has been started: 25 gives one, 26 gives two, and 200 stays at
  // four. Low holds up to 15 and ends at 16. On the cable 99 still counts as charging and 100 does
  // not. Fields not named keep their defaults.
  const Case cases[] = {
      {{Connection::NoDevice, 85}, {}},
      {{Connection::Wireless, 0}, {.connected = true, .bars = 0, .low = true}},
      {{Connection::Wireless, 1}, {.connected = true, .bars = 1, .low = true}},
      {{Connection::Wireless, 15}, {.connected = true, .bars = 1, .low = true}},
      {{Connection::Wireless, 16}, {.connected = true, .bars = 1}},
      {{Connection::Wireless, 25}, {.connected = true, .bars = 1}},
      {{Connection::Wireless, 26}, {.connected = true, .bars = 2}},
      {{Connection::Wireless, 75}, {.connected = true, .bars = 3}},
      {{Connection::Wireless, 76}, {.connected = true, .bars = 4}},
      {{Connection::Wireless, 200}, {.connected = true, .bars = 4}},
      {{Connection::Wired, 10}, {.connected = true, .bars = 1, .low = true, .charging = true}},
      {{Connection::Wired, 99}, {.connected = true, .bars = 4, .charging = true}},
      {{Connection::Wired, 100}, {.connected = true, .bars = 4}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GaugeOf(c.state), c.gauge) << int{c.state.level};
  }
}

}  // namespace
}  // namespace k5w
