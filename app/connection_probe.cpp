#include "connection_probe.h"

#include "device_ids.h"
#include "transport.h"

namespace k5w {

Connection DetectConnection() {
  ConnectionState = Connection::NoDevice;
  if (OpenDevice(kVendorId, kWiredProductId)) {
    ConnectionState = Connection::Wired;
  } else if (OpenDevice(kVendorId, kReceiverProductId)) {
    g_receiverPresent = 1;
    ConnectionState = Connection::Wireless;
  }
  return ConnectionState;
}

}  // namespace k5w
