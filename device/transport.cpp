/*
 * Opens the command interface of a device and moves feature reports through the shared
 * g_deviceHandle. OpenDevice has to succeed first; without a handle the write and read functions
 * return false. Failed transfers are retried when their first error is a retryable one, and a busy
 * reply is read again after growing pauses. Pauses go through GetClock, so the installed clock
 * decides how they pass.
 */
#include "transport.h"

#include <algorithm>
#include <vector>

#include "clock.h"
#include "device_ids.h"

namespace k5w {

namespace {
// Pause after each failed transfer attempt.
constexpr Millis kRetryPause{50};
constexpr int kWriteRetries = 3;
constexpr int kReadRetries = 2;
// A busy device is re-read after busyBase plus this step, then plus twice this step.
constexpr uint16_t kBusyStep = 200;
constexpr int kBusyRereads = 2;

constexpr HidError kRetryableErrors[] = {hid_error::kNotReady, hid_error::kCrc,
                                         hid_error::kWriteFault, hid_error::kInvalidParameter,
                                         hid_error::kFunctionFailed};
}  // namespace

bool IsRetryableError(HidError error) {
  return std::ranges::find(kRetryableErrors, error) != std::end(kRetryableErrors);
}

bool OpenDevice(uint16_t vendorId, uint16_t productId) {
  // The old interface is closed before the search, so a failed call leaves no handle rather than
  // the previous device's.
  g_deviceHandle.reset();
  g_lastOpenError = hid_error::kOk;
  HidBackend& backend = GetHidBackend();
  for (const HidInterfaceInfo& info : backend.Enumerate(vendorId, productId)) {
    if (info.vendorId != vendorId || info.productId != productId) continue;
    if (info.usagePage != kCommandUsagePage || info.usage != kCommandUsage) continue;
    HidError error = hid_error::kOk;
    g_deviceHandle = backend.Open(info.path, error);
    if (g_deviceHandle) return true;
    // The search goes on after a failed open; if no later match opens, the error of the last one
    // tried remains.
    g_lastOpenError = error;
  }
  return false;
}

bool WriteFeature(Report& report) {
  const Report sent = report;
  if (!g_deviceHandle) return false;
  HidError error = g_deviceHandle->SetFeature(report);
  if (error == hid_error::kOk) return true;
  if (!IsRetryableError(error)) return false;
  // Only the first error is checked for being retryable; here any failure just uses up a retry.
  // With the first attempt that makes at most four writes.
  for (int retry = 0; retry < kWriteRetries; ++retry) {
    report = sent;
    if (g_deviceHandle->SetFeature(report) == hid_error::kOk) return true;
    GetClock().Sleep(kRetryPause);
  }
  return false;
}

bool WriteFeatureOnce(const Report& report) {
  return g_deviceHandle && g_deviceHandle->SetFeature(report) == hid_error::kOk;
}

bool ReadFeature(uint16_t busyBase, std::span<uint8_t> buffer) {
  // Keeps the buffer as the caller prepared it, report ID included, because a busy reply
  // overwrites it and each re-read has to start from the same bytes.
  const std::vector<uint8_t> prepared(buffer.begin(), buffer.end());
  if (!g_deviceHandle) return false;
  HidError error = g_deviceHandle->GetFeature(buffer);
  if (error != hid_error::kOk) {
    GetClock().Sleep(kRetryPause);
    if (!IsRetryableError(error)) return false;
    // A reply obtained by a retry is handed back as it is, busy or not.
    for (int retry = 0; retry < kReadRetries; ++retry) {
      error = g_deviceHandle->GetFeature(buffer);
      if (error == hid_error::kOk) break;
      GetClock().Sleep(kRetryPause);
    }
    return error == hid_error::kOk;
  }
  if (buffer[1] != kStatusBusy) return true;
  uint16_t delay = busyBase;
  for (int reread = 0; reread < kBusyRereads; ++reread) {
    // With a busyBase of 150 the waits are 350 ms and then 550 ms. The sum is cut to 16 bits, so
    // busyBase plus 400 must stay within 65535.
    delay = static_cast<uint16_t>(delay + kBusyStep);
    GetClock().Sleep(Millis{delay});
    std::ranges::copy(prepared, buffer.begin());
    error = g_deviceHandle->GetFeature(buffer);
    if (error == hid_error::kOk && buffer[1] == kStatusSuccess) break;
  }
  // True means only that the last transfer worked: the device may still be busy after both
  // re-reads, so callers must look at the status in byte 1.
  return error == hid_error::kOk;
}

}  // namespace k5w
