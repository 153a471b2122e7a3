#pragma once

#include <array>
#include <cstdint>

#include "block_read_pauses.h"
#include "connection.h"

namespace k5w {

// The settle pause each handler of the window passes to its command, by connection type; through
// the receiver the link is checked first. A profile's groups are written as "APPLY" writes its
// group.
struct HandlerPauses {
  Connection state;
  uint16_t read;
  uint16_t apply;
  uint16_t factoryReset;
  bool linkCheck;
};
inline constexpr std::array kHandlerPauses = {
    HandlerPauses{Connection::Wired, kWiredBlockDelay, 500, 800, false},
    HandlerPauses{Connection::Wireless, kWirelessBlockDelay, 880, 1080, true},
    HandlerPauses{Connection::NoDevice, kWiredBlockDelay, 100, 200, false},
};

inline const HandlerPauses& PausesFor(Connection state) {
  for (const HandlerPauses& pauses : kHandlerPauses) {
    if (pauses.state == state) return pauses;
  }
  return kHandlerPauses.back();
}

}  // namespace k5w
