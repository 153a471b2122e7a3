#pragma once

#include <array>
#include <cstdint>

#include "device_ids.h"
#include "sim_types.h"
#include "transport.h"

namespace k5w::sim {

namespace descriptor_item {
inline constexpr uint8_t Lo(uint16_t value) {
  return static_cast<uint8_t>(value & 0xFF);
}
inline constexpr uint8_t Hi(uint16_t value) {
  return static_cast<uint8_t>(value >> 8);
}
}  // namespace descriptor_item

// Data bytes after the report ID of each report the devices declare.
inline constexpr uint16_t kCommandDataBytes = kReportSize - 1;
inline constexpr uint16_t kBlockDataBytes = kBlockReportSize - 1;
inline constexpr uint8_t kEventDataBytes = 7;

// The report descriptor of both simulated units, which the uhid devices give the kernel and the
// in-process backend hands out: the command collection with its two feature reports, the event
// collection with its input report, and a plain mouse. One device, three top-level collections
// on one hidraw node, as the real units enumerate.
inline constexpr auto kUhidReportDescriptor = [] {
  using namespace descriptor_item;
  return std::to_array<uint8_t>({
      // Command collection: feature reports 0xA1 (requests and replies) and 0xA0 (the block).
      0x06, Lo(kCommandUsagePage), Hi(kCommandUsagePage),  // Usage Page (vendor)
      0x09, Lo(kCommandUsage),                             // Usage
      0xA1, 0x01,                                          // Collection (Application)
      0x15, 0x00,                                          //   Logical Minimum (0)
      0x26, 0xFF, 0x00,                                    //   Logical Maximum (255)
      0x75, 0x08,                                          //   Report Size (8)
      0x85, kCommandReportId,                              //   Report ID
      0x09, 0x01,                                          //   Usage (1)
      0x95, static_cast<uint8_t>(kCommandDataBytes),       //   Report Count
      0xB1, 0x02,                                          //   Feature (Data, Var, Abs)
      0x85, kBlockReportId,                                //   Report ID
      0x09, 0x01,                                          //   Usage (1)
      0x96, Lo(kBlockDataBytes), Hi(kBlockDataBytes),      //   Report Count (16 bit)
      0xB1, 0x02,                                          //   Feature (Data, Var, Abs)
      0xC0,                                                // End Collection

      // Event collection: 8-byte input reports.
      0x06, Lo(kEventUsagePage), Hi(kEventUsagePage),  // Usage Page (vendor)
      0x09, Lo(kEventUsage),                           // Usage
      0xA1, 0x01,                                      // Collection (Application)
      0x15, 0x00,                                      //   Logical Minimum (0)
      0x26, 0xFF, 0x00,                                //   Logical Maximum (255)
      0x75, 0x08,                                      //   Report Size (8)
      0x85, kEventReportId,                            //   Report ID
      0x09, 0x01,                                      //   Usage (1)
      0x95, kEventDataBytes,                           //   Report Count
      0x81, 0x02,                                      //   Input (Data, Var, Abs)
      0xC0,                                            // End Collection

      // Plain mouse, 8-byte reports: buttons byte, 16-bit X and Y, wheel, horizontal wheel.
      0x05, Lo(kMouseUsagePage),  // Usage Page (Generic Desktop)
      0x09, Lo(kMouseUsage),      // Usage (Mouse)
      0xA1, 0x01,                 // Collection (Application)
      0x85, kMouseReportId,       //   Report ID
      0x09, 0x01,                 //   Usage (Pointer)
      0xA1, 0x00,                 //   Collection (Physical)
      0x05, 0x09,                 //     Usage Page (Button)
      0x19, 0x01,                 //     Usage Minimum (1)
      0x29, 0x08,                 //     Usage Maximum (8)
      0x15, 0x00,                 //     Logical Minimum (0)
      0x25, 0x01,                 //     Logical Maximum (1)
      0x95, 0x08,                 //     Report Count (8)
      0x75, 0x01,                 //     Report Size (1)
      0x81, 0x02,                 //     Input (Data, Var, Abs)
      0x05, 0x01,                 //     Usage Page (Generic Desktop)
      0x09, 0x30,                 //     Usage (X)
      0x09, 0x31,                 //     Usage (Y)
      0x16, 0x01, 0x80,           //     Logical Minimum (-32767)
      0x26, 0xFF, 0x7F,           //     Logical Maximum (32767)
      0x75, 0x10,                 //     Report Size (16)
      0x95, 0x02,                 //     Report Count (2)
      0x81, 0x06,                 //     Input (Data, Var, Rel)
      0x09, 0x38,                 //     Usage (Wheel)
      0x15, 0x81,                 //     Logical Minimum (-127)
      0x25, 0x7F,                 //     Logical Maximum (127)
      0x75, 0x08,                 //     Report Size (8)
      0x95, 0x01,                 //     Report Count (1)
      0x81, 0x06,                 //     Input (Data, Var, Rel)
      0x05, 0x0C,                 //     Usage Page (Consumer)
      0x0A, 0x38, 0x02,           //     Usage (AC Pan)
      0x95, 0x01,                 //     Report Count (1)
      0x81, 0x06,                 //     Input (Data, Var, Rel)
      0xC0,                       //   End Collection
      0xC0,                       // End Collection
  });
}();

static_assert(kCommandDataBytes <= 0xFF, "the command report's count is a one-byte item");
// uhid takes at most 4096 bytes of descriptor and of each report.
static_assert(kUhidReportDescriptor.size() <= 4096);
static_assert(kBlockReportSize <= 4096);

}  // namespace k5w::sim
