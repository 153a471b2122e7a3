/*
 * Derives the three shared ID texts from the numeric IDs, all in DeviceIdText's format.
 */
#include "device_id_texts.h"

#include "device_ids.h"
#include "interface_name.h"

namespace k5w {

void InitDeviceIds() {
  g_vendorIdText = DeviceIdText(kVendorId);
  g_wiredPidText = DeviceIdText(kWiredProductId);
  g_receiverPidText = DeviceIdText(kReceiverProductId);
}

}  // namespace k5w
