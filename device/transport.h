#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>

#include "hid_backend.h"

namespace k5w {

inline constexpr size_t kReportSize = 64;
inline constexpr size_t kBlockReportSize = 1041;
inline constexpr uint8_t kCommandReportId = 0xA1;
inline constexpr uint8_t kBlockReportId = 0xA0;

inline constexpr uint8_t kStatusSuccess = 1;
inline constexpr uint8_t kStatusBusy = 3;

using Report = std::array<uint8_t, kReportSize>;

// The open command interface of the mouse or the receiver; null when none is open.
inline std::unique_ptr<HidDevice> g_deviceHandle;

// Error of the last open attempt that OpenDevice made for a matching interface; 0 when the
// last call found no matching interface at all. Lets front ends tell "absent" from "no access".
inline HidError g_lastOpenError = hid_error::kOk;

bool IsRetryableError(HidError error);

// Closes the open interface and opens the command collection of the given device.
bool OpenDevice(uint16_t vendorId, uint16_t productId);

// Writes a 64-byte feature report, retrying transient failures.
bool WriteFeature(Report& report);

// Writes a 64-byte feature report once, without retries.
bool WriteFeatureOnce(const Report& report);

// Reads a feature report of 64 or 1041 bytes into buffer, whose byte 0 the caller has set to
// the report ID, re-reading while the device answers busy.
bool ReadFeature(uint16_t busyBase, std::span<uint8_t> buffer);

}  // namespace k5w
