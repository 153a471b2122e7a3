#pragma once

#include <cstdint>
#include <optional>

#include "connection.h"
#include "settings_record.h"

namespace k5w {

// What one status read finds: the connection, the firmware versions, the battery and the
// configuration block.
struct MouseStatus {
  Connection connection = Connection::NoDevice;
  uint16_t mouseFirmware = 0;
  uint8_t battery = 0;
  // The receiver's firmware word; nullopt without a receiver, or, through the receiver, for a
  // version of 2.00 or more, which the window leaves blank there.
  std::optional<uint16_t> receiverFirmware;
  ConfigBlock block{};
};

}  // namespace k5w
