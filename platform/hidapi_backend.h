#pragma once

#include "hid_backend.h"

namespace k5w {

// HID devices through hidapi on hidraw. One instance per process: it initialises hidapi on
// construction and releases it on destruction.
class HidapiBackend final : public HidBackend {
 public:
  HidapiBackend();
  ~HidapiBackend() override;
  HidapiBackend(const HidapiBackend&) = delete;
  HidapiBackend& operator=(const HidapiBackend&) = delete;

  std::vector<HidInterfaceInfo> Enumerate(uint16_t vendorId, uint16_t productId) override;
  std::unique_ptr<HidDevice> Open(const std::string& path, HidError& error) override;
};

}  // namespace k5w
