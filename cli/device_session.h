#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "commands.h"
#include "connection.h"
#include "device_claim.h"
#include "device_failure.h"
#include "mouse_status.h"
#include "setting_table.h"
#include "settings_record.h"

namespace k5w::cli {

// The mouse as k5wctl talks to it, found the way the window finds it: on its cable first, else
// through the receiver. Through the receiver every command is preceded by the link check, and
// the mouse behind it must report our product ID before anything is read or written. Each
// operation claims the device for all its exchanges, so that no other program comes between a
// link check and the command it guards, or between the reads of one status.
class DeviceSession {
 public:
  DeviceError Open();
  Connection connection() const { return connection_; }

  // The window's status refresh: firmware versions, battery and the configuration block; on the
  // cable also the version of a receiver plugged in beside it.
  DeviceError ReadStatus(MouseStatus& status);
  DeviceError ReadBlock(ConfigBlock& block);
  // One settings write with the pause of the connection.
  DeviceError Write(SettingGroup group, const SettingsRecord& record);
  DeviceError FactoryReset();

 private:
  DeviceError CheckMouseBehindReceiver();
  DeviceError LinkCheck();
  DeviceError Failed(const char* command, CommandStatus status) const;
  DeviceError ReadWiredStatus(MouseStatus& status);
  DeviceError ReadWiredMouse(MouseStatus& status);
  DeviceError ReadWirelessStatus(MouseStatus& status);
  std::optional<uint16_t> ReadReceiverBesideCable();

  Connection connection_ = Connection::NoDevice;
  InfoReply mouseInfo_{};  // from Open, through the receiver
};

inline constexpr char kNoMouseFound[] =
    "No mouse found: neither the mouse on its cable nor the receiver is plugged in.";

// Why nothing can be sent when another program held the device for the whole wait of a claim;
// empty when the claim holds it.
DeviceError HeldError(const DeviceClaim& claim);
// "Another program is using the mouse (process 1234, which calls itself \"k5wctl\"); ..."
std::string DeviceHeldMessage(const DeviceHolder& holder);

// Opens the receiver alone, whatever else is plugged in: pairing talks to it.
DeviceError OpenReceiver();

}  // namespace k5w::cli
