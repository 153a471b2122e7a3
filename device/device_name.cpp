/*
 * Matches both IDs against the known devices, falling back to zero-padded hex.
 */
#include "device_name.h"

#include <cstdio>

#include "device_ids.h"

namespace k5w {

std::string DeviceName(uint16_t vendorId, uint16_t productId) {
  if (vendorId == kVendorId && productId == kWiredProductId) return "wired";
  if (vendorId == kVendorId && productId == kReceiverProductId) return "receiver";
  // Four digits, a colon, four digits and the terminator take 10.
  char text[16];
  std::snprintf(text, sizeof text, "%04x:%04x", vendorId, productId);
  return text;
}

}  // namespace k5w
