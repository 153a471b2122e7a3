#pragma once

#include "hid_backend.h"

namespace k5w {

// The HID collections Windows' HID class driver presents: enumerated through SetupAPI, named by
// their device interface paths.
class WinHidBackend final : public HidBackend {
 public:
  std::vector<HidInterfaceInfo> Enumerate(uint16_t vendorId, uint16_t productId) override;
  std::unique_ptr<HidDevice> Open(const std::string& path, HidError& error) override;
};

}  // namespace k5w
