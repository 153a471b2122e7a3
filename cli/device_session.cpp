/*
 * Finds the mouse, on its cable or behind the receiver, and carries out k5wctl's reads, writes and
 * reset on it. Open must come first: it settles connection_, by which the later operations choose
 * their pauses, their link checks and the unit named in errors. The open device, ConnectionState,
 * g_lastOpenError and g_configBlock are globals shared with the transport code, so results are
 * copied out of them right after the call that set them. An empty DeviceError means success.
 */
#include "device_session.h"

#include <cstdio>

#include "device_ids.h"
#include "session_pauses.h"
#include "status_text.h"
#include "transport.h"

namespace k5w::cli {

namespace {
// Through the receiver the window shows receiver versions below 2.00 only.
constexpr uint16_t kWirelessReceiverVersionLimit = 200;

std::string Hex16(uint16_t value) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%04X", value);
  return text;
}

// The command's failure is set inside the sentence, as in "... no mouse answers behind it
// (LinkCheckAlt failed: no answer from the receiver). Is the mouse ...".
DeviceError NoMouseBehindReceiver(const char* command, CommandStatus status) {
  return {"The receiver is plugged in, but no mouse answers behind it (" +
          CommandFailure(kReceiver, command, status) +
          "). Is the mouse switched on and paired with it?"};
}

// Opens the unit's command interface; error is why the open failed, 0 when it is not plugged in.
bool OpenUnit(const Unit& unit, HidError& error) {
  const bool opened = OpenDevice(kVendorId, unit.productId);
  error = g_lastOpenError;
  return opened;
}

// Pairs a write with the name its failure message shows.
struct GroupWrite {
  const char* command;
  CommandStatus (*write)(const SettingsRecord&, uint16_t);
};

GroupWrite WriteOf(SettingGroup group) {
  // Indexed by the value of SettingGroup, so the entries must keep the order of that enum, and a
  // new group needs its entry here, or the index runs past the end.
  constexpr GroupWrite kWrites[] = {
      {"WriteSensorSettings", WriteSensorSettings},
      {"WriteGeneralSettings", WriteGeneralSettings},
      {"WriteButtonMap", WriteButtonMap},
  };
  return kWrites[static_cast<size_t>(group)];
}
}  // namespace

DeviceError HeldError(const DeviceClaim& claim) {
  if (claim.Held()) return {};
  return {DeviceHeldMessage(claim.Holder())};
}

std::string DeviceHeldMessage(const DeviceHolder& holder) {
  // Whole seconds by integer division: a count of 2500 would be told as 2 s.
  return AnotherProgramText(holder) + "; k5wctl gave up after waiting " +
         std::to_string(kDeviceWaitLimit.count() / 1000) + " s. Try again when it has finished.";
}

// Sets connection_ and the global ConnectionState together throughout, and resets both first, so
// that a failed open leaves NoDevice behind in each.
DeviceError DeviceSession::Open() {
  connection_ = Connection::NoDevice;
  ConnectionState = Connection::NoDevice;
  HidError wiredError = hid_error::kOk;
  if (OpenUnit(kWiredMouse, wiredError)) {
    connection_ = ConnectionState = Connection::Wired;
    return {};
  }
  HidError receiverError = hid_error::kOk;
  // Tried whenever the wired mouse did not open, whatever the reason. If the receiver opens, its
  // result counts and the wired error is dropped.
  if (OpenUnit(kReceiver, receiverError)) {
    connection_ = ConnectionState = Connection::Wireless;
    DeviceError error = CheckMouseBehindReceiver();
    if (error) connection_ = ConnectionState = Connection::NoDevice;
    return error;
  }
  // An error of 0 means the unit is not plugged in. A unit that is there but did not open is thus
  // reported ahead of "No mouse found", the wired mouse first.
  if (wiredError != hid_error::kOk) return NotOpened(kWiredMouse, wiredError);
  if (receiverError != hid_error::kOk) return NotOpened(kReceiver, receiverError);
  return {kNoMouseFound};
}

// Also fills mouseInfo_, from which ReadWirelessStatus later takes the firmware version without
// asking the mouse again.
DeviceError DeviceSession::CheckMouseBehindReceiver() {
  const DeviceClaim claim;
  if (DeviceError error = HeldError(claim)) return error;
  const CommandStatus link = CheckLink();
  if (link != kStatusSuccess) return NoMouseBehindReceiver("LinkCheckAlt", link);
  const CommandStatus info = GetMouseInfo(mouseInfo_, pause::kWirelessMouseInfo);
  if (info != kStatusSuccess) return NoMouseBehindReceiver("GetMouseInfo", info);
  const uint16_t productId = MouseProductId(mouseInfo_);
  if (productId == kWiredProductId) return {};
  return {"The mouse behind the receiver is another model (product ID " + Hex16(productId) +
          "; k5wctl talks to " + Hex16(kWiredProductId) + ")."};
}

// Only the wireless paths call this, hence the receiver as the unit named.
DeviceError DeviceSession::LinkCheck() {
  const CommandStatus status = CheckLink();
  if (status == kStatusSuccess) return {};
  return {"The link to the mouse is lost: " + CommandFailure(kReceiver, "LinkCheckAlt", status) +
          "."};
}

// Through the receiver, commands go to the receiver's interface, so that is the unit blamed.
DeviceError DeviceSession::Failed(const char* command, CommandStatus status) const {
  const Unit& unit = connection_ == Connection::Wireless ? kReceiver : kWiredMouse;
  return {CommandFailure(unit, command, status) + "."};
}

DeviceError DeviceSession::ReadStatus(MouseStatus& status) {
  status.connection = connection_;
  if (connection_ == Connection::Wired) return ReadWiredStatus(status);
  // Held across all wireless reads. ReadBlock claims again while this claim is alive, so claims
  // must be able to nest within one thread.
  const DeviceClaim claim;
  if (DeviceError error = HeldError(claim)) return error;
  return ReadWirelessStatus(status);
}

// The mouse is read first, because reading the receiver's version makes the receiver the open
// device.
DeviceError DeviceSession::ReadWiredStatus(MouseStatus& status) {
  if (DeviceError error = ReadWiredMouse(status)) return error;
  status.receiverFirmware = ReadReceiverBesideCable();
  // Commands go to the mouse on its cable again.
  HidError openError = hid_error::kOk;
  if (!OpenUnit(kWiredMouse, openError)) return NotOpened(kWiredMouse, openError);
  return {};
}

// On failure, status keeps the fields read before the failing command.
DeviceError DeviceSession::ReadWiredMouse(MouseStatus& status) {
  const DeviceClaim claim;
  if (DeviceError error = HeldError(claim)) return error;
  InfoReply info{};
  CommandStatus result = GetMouseInfo(info, pause::kWiredMouseInfo);
  if (result != kStatusSuccess) return Failed("GetMouseInfo", result);
  status.mouseFirmware = MouseFirmwareWord(info);
  result = GetBatteryLevel(pause::kWiredBattery, status.battery);
  if (result != kStatusSuccess) return Failed("GetBatteryLevel", result);
  return ReadBlock(status.block);
}

// The receiver's version is an extra on the cable: any failure here gives no version and leaves
// the status read successful.
std::optional<uint16_t> DeviceSession::ReadReceiverBesideCable() {
  HidError ignored = hid_error::kOk;
  if (!OpenUnit(kReceiver, ignored)) return std::nullopt;
  InfoReply info{};
  if (CheckLinkThen([&info] { return GetDongleInfo(info); }) != kStatusSuccess) {
    return std::nullopt;
  }
  return DongleFirmwareWord(info);
}

// Each command gets a link check of its own just before it; the one for the block is made inside
// ReadBlock.
DeviceError DeviceSession::ReadWirelessStatus(MouseStatus& status) {
  status.mouseFirmware = MouseFirmwareWord(mouseInfo_);
  if (DeviceError error = LinkCheck()) return error;
  InfoReply dongle{};
  CommandStatus result = GetDongleInfo(dongle);
  if (result != kStatusSuccess) return Failed("GetDongleInfo", result);
  const uint16_t word = DongleFirmwareWord(dongle);
  // A version of 1.99 counts as 199 and is shown; 2.00 counts as 200 and leaves the field as it
  // was.
  if (VersionNumber(word) < kWirelessReceiverVersionLimit) status.receiverFirmware = word;
  if (DeviceError error = LinkCheck()) return error;
  result = GetBatteryLevel(pause::kWirelessBattery, status.battery);
  if (result != kStatusSuccess) return Failed("GetBatteryLevel", result);
  return ReadBlock(status.block);
}

DeviceError DeviceSession::ReadBlock(ConfigBlock& block) {
  const DeviceClaim claim;
  if (DeviceError error = HeldError(claim)) return error;
  uint16_t delay = pause::kWiredConfigBlock;
  if (connection_ == Connection::Wireless) {
    if (DeviceError error = LinkCheck()) return error;
    delay = pause::kWirelessConfigBlock;
  }
  const CommandStatus result = ReadConfigBlock(delay);
  if (result != kStatusSuccess) return Failed("ReadConfigBlock", result);
  // ReadConfigBlock leaves its result in a global, copied here while the claim is still held. A
  // failed read returns earlier and does not touch the caller's block.
  block = g_configBlock;
  return {};
}

// Sends only the given group; the other groups need calls of their own.
DeviceError DeviceSession::Write(SettingGroup group, const SettingsRecord& record) {
  const DeviceClaim claim;
  if (DeviceError error = HeldError(claim)) return error;
  uint16_t delay = pause::kWiredWrite;
  if (connection_ == Connection::Wireless) {
    // As with the window's Apply, a failed link check does not stop the write: its status tells.
    static_cast<void>(CheckLink());
    delay = pause::kWirelessWrite;
  }
  const GroupWrite write = WriteOf(group);
  const CommandStatus result = write.write(record, delay);
  if (result != kStatusSuccess) return Failed(write.command, result);
  return {};
}

DeviceError DeviceSession::FactoryReset() {
  const DeviceClaim claim;
  if (DeviceError error = HeldError(claim)) return error;
  uint16_t delay = pause::kWiredReset;
  if (connection_ == Connection::Wireless) {
    static_cast<void>(CheckLink());  // as the window's Factory Reset: the reset's status tells
    delay = pause::kWirelessReset;
  }
  // The k5w:: prefix picks the free function that sends the command; without it the name would
  // mean this member function, which takes no delay.
  const CommandStatus result = k5w::FactoryReset(delay);
  if (result != kStatusSuccess) return Failed("FactoryReset", result);
  return {};
}

DeviceError OpenReceiver() {
  HidError error = hid_error::kOk;
  if (OpenUnit(kReceiver, error)) return {};
  // An error of 0 means that no receiver is plugged in, which gets its own advice below.
  if (error != hid_error::kOk) return NotOpened(kReceiver, error);
  return {"No receiver found: plug in the receiver to pair the mouse with it."};
}

}  // namespace k5w::cli
