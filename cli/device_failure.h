#pragma once

#include <cstdint>
#include <string>

#include "commands.h"
#include "device_ids.h"
#include "hid_backend.h"

namespace k5w::cli {

// What went wrong on the way to the mouse, for the user; empty when all went well.
struct DeviceError {
  std::string message;
  explicit operator bool() const { return !message.empty(); }
};

// A device k5wctl opens and sends its commands to.
struct Unit {
  uint16_t productId;
  const char* name;         // "mouse", as the window's messages name it
  const char* description;  // "the mouse on its cable"
};
inline constexpr Unit kWiredMouse = {kWiredProductId, "mouse", "the mouse on its cable"};
inline constexpr Unit kReceiver = {kReceiverProductId, "receiver", "the receiver"};

// The unit with the product ID; nullptr for another device.
const Unit* UnitOf(uint16_t productId);

// Why the unit's command interface could not be opened, in the window's words: no permission
// (pointing to the udev rule), the device gone, no answer.
DeviceError NotOpened(const Unit& unit, HidError error);

// A command that failed, in words: "GetBatteryLevel failed: no answer from the mouse"; "the
// mouse is gone" when it is no longer plugged in; what the device answered otherwise.
std::string CommandFailure(const Unit& unit, const char* command, CommandStatus status);

}  // namespace k5w::cli
