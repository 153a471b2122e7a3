#pragma once

#include <memory>
#include <utility>

#include "hid_backend.h"

namespace k5w {

// An open interface that passes every call on to another; a wrapper that watches or changes
// some of them overrides just those.
class ForwardingDevice : public HidDevice {
 public:
  explicit ForwardingDevice(std::unique_ptr<HidDevice> inner) : inner_(std::move(inner)) {}

  HidError SetFeature(std::span<const uint8_t> report) override {
    return inner_->SetFeature(report);
  }
  HidError GetFeature(std::span<uint8_t> report) override { return inner_->GetFeature(report); }
  int Read(std::span<uint8_t> buffer) override { return inner_->Read(buffer); }
  std::vector<uint8_t> ReportDescriptor() override { return inner_->ReportDescriptor(); }
  CrossProcessLock* Lock() override { return inner_->Lock(); }

 private:
  std::unique_ptr<HidDevice> inner_;
};

}  // namespace k5w
