#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "commands.h"
#include "connection.h"
#include "device_claim.h"
#include "setting_table.h"
#include "settings_record.h"

namespace k5w::cli {

// What went wrong on the way to the mouse, for the user; empty when all went well.
struct DeviceError {
  std::string message;
  explicit operator bool() const { return !message.empty(); }
};

struct MouseStatus {
  Connection connection = Connection::NoDevice;
  uint16_t mouseFirmware = 0;
  uint8_t battery = 0;
  // The receiver's firmware word; nullopt without a receiver, or, through the receiver, for a
  // version of 2.00 or more, which the window leaves blank there.
  std::optional<uint16_t> receiverFirmware;
  ConfigBlock block{};
};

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
  DeviceError ReadWiredStatus(MouseStatus& status);
  DeviceError ReadWiredMouse(MouseStatus& status);
  DeviceError ReadWirelessStatus(MouseStatus& status);
  std::optional<uint16_t> ReadReceiverBesideCable();

  Connection connection_ = Connection::NoDevice;
  InfoReply mouseInfo_{};  // from Open, through the receiver
};

// Why nothing can be sent when another program held the device for the whole wait of a claim;
// empty when the claim holds it.
DeviceError HeldError(const DeviceClaim& claim);
// "Another program is using the mouse (k5wctl, process ID 1234); ..."
std::string DeviceHeldMessage(const DeviceHolder& holder);

// Opens the receiver alone, whatever else is plugged in: pairing talks to it.
DeviceError OpenReceiver();

// "GetBatteryLevel failed with status 0x02"
std::string CommandFailure(const char* command, CommandStatus status);

}  // namespace k5w::cli
