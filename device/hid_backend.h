#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "cross_process_lock.h"

namespace k5w {

// A failed HID call yields a numeric error code in the numbering the device protocol's
// retry rule is written in (Windows system error codes). 0 is success.
using HidError = uint32_t;

namespace hid_error {
inline constexpr HidError kOk = 0;
inline constexpr HidError kFileNotFound = 2;
inline constexpr HidError kAccessDenied = 5;
inline constexpr HidError kNotReady = 21;
inline constexpr HidError kCrc = 23;
inline constexpr HidError kWriteFault = 29;
inline constexpr HidError kGenFailure = 31;
inline constexpr HidError kInvalidParameter = 87;
inline constexpr HidError kDeviceNotConnected = 1167;
inline constexpr HidError kFunctionFailed = 1627;
}  // namespace hid_error

// How long a read waits for an input report before it returns with none, so that a reading
// thread can be told to stop: short beside closing a window, long beside the reports' pace.
inline constexpr std::chrono::milliseconds kReadWait{100};

// One top-level HID collection of a device, as enumeration lists it.
struct HidInterfaceInfo {
  std::string path;
  uint16_t vendorId = 0;
  uint16_t productId = 0;
  uint16_t usagePage = 0;
  uint16_t usage = 0;
};

// An open HID interface; destroying it closes it.
class HidDevice {
 public:
  virtual ~HidDevice() = default;
  // report[0] is the report ID.
  virtual HidError SetFeature(std::span<const uint8_t> report) = 0;
  // report[0] holds the report ID on entry; the whole span is filled on success.
  virtual HidError GetFeature(std::span<uint8_t> report) = 0;
  // Waits for one input report; returns its length (report ID included), 0 when none came
  // within kReadWait, or -1 when the device is gone or the read failed. Every collection of the
  // device that shares this interface's node has its input reports read here. (Windows' reads
  // wait for a report however long it takes; only k5wctl reads there.)
  virtual int Read(std::span<uint8_t> buffer) = 0;
  // The report descriptor of the device the interface belongs to; empty when it cannot be read.
  virtual std::vector<uint8_t> ReportDescriptor() = 0;
  // The device's lock, shared by every program of ours that opens it; null for a device that
  // no other program can reach.
  virtual CrossProcessLock* Lock() = 0;
};

class HidBackend {
 public:
  virtual ~HidBackend() = default;
  // 0 for an ID matches any.
  virtual std::vector<HidInterfaceInfo> Enumerate(uint16_t vendorId, uint16_t productId) = 0;
  // On failure returns null and sets error.
  virtual std::unique_ptr<HidDevice> Open(const std::string& path, HidError& error) = 0;
};

// The backend every device operation goes through; set once by the front end (window, k5wctl,
// tests) before the first device call.
HidBackend& GetHidBackend();
void SetHidBackend(HidBackend& backend);

}  // namespace k5w
