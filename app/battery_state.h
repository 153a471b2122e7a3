#pragma once

#include <algorithm>
#include <cstdint>

#include "connection.h"

namespace k5w {

// The mouse's battery as the info area last showed it: the connection it was read on and the
// level the mouse gave. Without a connection the level means nothing.
struct BatteryState {
  Connection connection = Connection::NoDevice;
  uint8_t level = 0;

  bool Connected() const { return connection != Connection::NoDevice; }
  // The mouse reports levels above 100 as well.
  uint8_t Percent() const { return std::min<uint8_t>(level, 100); }
  // On its cable the mouse charges until it is full.
  bool Charging() const { return connection == Connection::Wired && level < 100; }
  bool operator==(const BatteryState&) const = default;
};

}  // namespace k5w
