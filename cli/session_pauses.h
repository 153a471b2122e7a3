#pragma once

#include <cstdint>

// Settle times k5wctl passes to the commands: those the window uses on each connection.
namespace k5w::cli::pause {

// Reads on the cable.
inline constexpr uint16_t kWiredMouseInfo = 150;
inline constexpr uint16_t kWiredBattery = 300;
inline constexpr uint16_t kWiredConfigBlock = 110;
// Reads through the receiver wait longer: the receiver relays each request over the air.
inline constexpr uint16_t kWirelessMouseInfo = 350;
inline constexpr uint16_t kWirelessBattery = 350;
inline constexpr uint16_t kWirelessConfigBlock = 400;
// A settings write, and a factory reset, give the mouse time to store the values.
inline constexpr uint16_t kWiredWrite = 500;
inline constexpr uint16_t kWirelessWrite = 880;
inline constexpr uint16_t kWiredReset = 800;
inline constexpr uint16_t kWirelessReset = 1080;

// Settle times the command set itself fixes (commands.cpp), for sums of the mandated pauses.
inline constexpr uint16_t kLinkCheckSettle = 300;
inline constexpr uint16_t kDongleInfoSettle = 150;

}  // namespace k5w::cli::pause
