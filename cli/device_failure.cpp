/*
 * Puts failed opens and failed commands into words for the user. Both kinds of message enumerate
 * the unit's interfaces anew at the time of the failure, either to name the device node or to tell
 * a device that is gone from one that does not answer.
 */
#include "device_failure.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "status_text.h"
#include "transport.h"

namespace k5w::cli {

namespace {
// Status bytes the host makes when a write or a read failed; the device never sent them.
constexpr CommandStatus kTransferFailures[] = {0x00, 0x02, 0xFF};

struct OpenFailureWords {
  HidError error;
  const char* words;
};
constexpr OpenFailureWords kOpenFailures[] = {
    {hid_error::kDeviceNotConnected, "the device is gone"},
    {hid_error::kFileNotFound, "the device is gone"},
    {hid_error::kNotReady, "no answer from the device"},
};

// The hidraw node of the unit's command interface, as enumeration lists it; nothing when the
// unit is no longer plugged in.
std::string CommandNodeOf(const Unit& unit) {
  // Enumeration can list several collections for one unit; only the one with the command usage
  // page and usage leads to the right node.
  for (const HidInterfaceInfo& info : GetHidBackend().Enumerate(kVendorId, unit.productId)) {
    if (info.usagePage == kCommandUsagePage && info.usage == kCommandUsage) return info.path;
  }
  return {};
}

std::string Hex(CommandStatus status) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", status);
  return text;
}
}  // namespace

// The pointer refers to a constant that lives as long as the program, so callers may keep it.
const Unit* UnitOf(uint16_t productId) {
  for (const Unit* unit : {&kWiredMouse, &kReceiver}) {
    if (unit->productId == productId) return unit;
  }
  return nullptr;
}

DeviceError NotOpened(const Unit& unit, HidError error) {
  std::string node = CommandNodeOf(unit);
  if (node.empty()) node = "its hidraw node";
  // Denied access has a text of its own, which needs the node's path, so it is handled before the
  // table. Errors the table lacks get the general words below.
  if (error == hid_error::kAccessDenied) return {NoAccessText(unit.name, node)};
  const auto* known = std::ranges::find(kOpenFailures, error, &OpenFailureWords::error);
  const char* words =
      known != std::end(kOpenFailures) ? known->words : "the system refused to open it";
  return {"Could not open " + std::string(unit.description) + " (" + node + "): " + words + "."};
}

std::string CommandFailure(const Unit& unit, const char* command, CommandStatus status) {
  const std::string name = unit.name;
  std::string words;
  // These status bytes say only that the transfer failed, so a fresh look at the plugged-in
  // devices decides between "gone" and "no answer".
  if (std::ranges::find(kTransferFailures, status) != std::end(kTransferFailures)) {
    words = CommandNodeOf(unit).empty() ? "the " + name + " is gone" : "no answer from the " + name;
  } else if (status == kStatusBusy) {
    words = "the " + name + " stayed busy";
  } else {
    words = "the " + name + " answered with status " + Hex(status);
  }
  // Ends without a full stop, because callers put the text in parentheses or add the stop
  // themselves.
  return std::string(command) + " failed: " + words;
}

}  // namespace k5w::cli
