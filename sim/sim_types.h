#pragma once

#include <cstdint>
#include <vector>

#include "clock.h"
#include "hid_backend.h"

namespace k5w::sim {

// A USB device the simulator can plug in.
enum class Unit : uint8_t { WiredMouse, Receiver };
// What answers behind the receiver.
enum class Behind : uint8_t { OurMouse, ForeignMouse, None };
// The top-level HID collections of each unit.
enum class Collection : uint8_t { Command, Event, Mouse };

enum class TransferOp : uint8_t { SetFeature, GetFeature, Read };

struct TransferRecord {
  Millis time{0};
  Unit unit = Unit::WiredMouse;
  TransferOp op = TransferOp::SetFeature;
  std::vector<uint8_t> bytes;  // the request written, or the reply / input report handed back
  HidError error = hid_error::kOk;
};

// Input report IDs of the event and the plain mouse collections.
inline constexpr uint8_t kEventReportId = 0x05;
inline constexpr uint8_t kMouseReportId = 0x01;

// The plain mouse collection's 8-byte input report, as 4K mice send it: report ID, buttons (bit
// 0 left, 1 right, 2 middle), X and Y as 16-bit counts, wheel, horizontal wheel.
inline std::vector<uint8_t> MouseMotionReport(int16_t dx, int16_t dy, uint8_t buttons) {
  const auto x = static_cast<uint16_t>(dx);
  const auto y = static_cast<uint16_t>(dy);
  return {kMouseReportId,
          buttons,
          static_cast<uint8_t>(x & 0xFF),
          static_cast<uint8_t>(x >> 8),
          static_cast<uint8_t>(y & 0xFF),
          static_cast<uint8_t>(y >> 8),
          0,
          0};
}

// The product ID a mouse of another model reports through the receiver.
inline constexpr uint16_t kForeignProductId = 0x7F00;

// Status the receiver gives commands that need a mouse when none answers behind it.
inline constexpr uint8_t kStatusNoMouse = 0x11;
// Status for a command code the devices do not know.
inline constexpr uint8_t kStatusUnknownCommand = 0x04;

}  // namespace k5w::sim
