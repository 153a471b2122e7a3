#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "hid_backend.h"

namespace k5w::cli {

// A top-level HID collection, and the part the tool plays with it.
struct HidCollection {
  uint16_t usagePage = 0;
  uint16_t usage = 0;
  bool IsCommand() const;  // the feature reports of the commands
  bool IsEvent() const;    // the input reports the listener reads
};

// One device node of the mouse on its cable or of the receiver, with every collection
// enumeration lists for it (its top-level collections; hidapi on hidraw may add the usages of
// collections nested in them) and how opening it went for this user.
struct DeviceNode {
  std::string path;
  uint16_t vendorId = 0;
  uint16_t productId = 0;
  std::vector<HidCollection> collections;  // in enumeration order
  HidError openError = hid_error::kOk;     // 0: this user can open it
};

// The nodes of the mouse on its cable, then those of the receiver, each opened once to learn
// whether it opens and closed again at once.
std::vector<DeviceNode> ListDeviceNodes(HidBackend& backend);

}  // namespace k5w::cli
