/*
 * Wraps a HID backend so that a benchmark can learn when a command code last went out. Open
 * returns a forwarding device that stamps the time into a table shared by the devices of this
 * wrapper, and Last reads it under the same mutex. The wrapper must outlive those devices, and the
 * inner backend the wrapper.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "forwarding_device.h"
#include "hid_backend.h"
#include "window_bench_timing.h"

namespace k5w::bench {

// Notes when each command is sent, in front of the backend the window uses.
class CommandTimes final : public HidBackend {
 public:
  explicit CommandTimes(HidBackend& inner) : inner_(inner) {}
  std::vector<HidInterfaceInfo> Enumerate(uint16_t vendorId, uint16_t productId) override {
    return inner_.Enumerate(vendorId, productId);
  }
  std::unique_ptr<HidDevice> Open(const std::string& path, HidError& error) override {
    std::unique_ptr<HidDevice> device = inner_.Open(path, error);
    if (!device) return nullptr;
    return std::make_unique<Device>(*this, std::move(device));
  }
  // When the last command with this code was sent.
  Steady::time_point Last(uint8_t code) {
    const std::lock_guard lock(mutex_);
    return sent_[code];
  }

 private:
  class Device final : public ForwardingDevice {
   public:
    Device(CommandTimes& times, std::unique_ptr<HidDevice> inner)
        : ForwardingDevice(std::move(inner)), times_(times) {}
    HidError SetFeature(std::span<const uint8_t> report) override {
      {
        // Released before the transfer, so a slow one does not hold up Last. The stamp stays even
        // if sending fails.
        const std::lock_guard lock(times_.mutex_);
        times_.sent_[report[1]] = Steady::now();
      }
      return ForwardingDevice::SetFeature(report);
    }

   private:
    CommandTimes& times_;
  };

  HidBackend& inner_;
  std::mutex mutex_;
  // Indexed by command code; one not yet sent reads as the clock's epoch.
  Steady::time_point sent_[256];
};

}  // namespace k5w::bench
