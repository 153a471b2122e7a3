/*
 * Wraps a HID backend so that each device opened through it reports one shared lock, which lets a
 * test hold that lock and see how the code under test copes.
 */
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "forwarding_device.h"
#include "hid_backend.h"

namespace k5w::test {

// Gives every device it opens the lock of another program the test plays; everything else
// passes through.
class LockedBackend final : public HidBackend {
 public:
  LockedBackend(HidBackend& inner, CrossProcessLock& lock) : inner_(inner), lock_(lock) {}
  std::vector<HidInterfaceInfo> Enumerate(uint16_t vendorId, uint16_t productId) override {
    return inner_.Enumerate(vendorId, productId);
  }
  std::unique_ptr<HidDevice> Open(const std::string& path, HidError& error) override {
    std::unique_ptr<HidDevice> device = inner_.Open(path, error);
    // A failed open stays a failure, with the error the inner backend set.
    if (!device) return nullptr;
    return std::make_unique<LockedDevice>(std::move(device), lock_);
  }

 private:
  class LockedDevice final : public ForwardingDevice {
   public:
    LockedDevice(std::unique_ptr<HidDevice> inner, CrossProcessLock& lock)
        : ForwardingDevice(std::move(inner)), lock_(lock) {}
    // Points to the caller's lock, not a copy; the lock must outlive the backend and its devices.
    CrossProcessLock* Lock() override { return &lock_; }

   private:
    CrossProcessLock& lock_;
  };

  HidBackend& inner_;
  CrossProcessLock& lock_;
};

}  // namespace k5w::test
