#include "connection_probe.h"

#include "device_ids.h"
#include "transport.h"
#include "updater_dlg.h"

namespace k5w {

Connection DetectConnection() {
  ConnectionState = Connection::NoDevice;
  if (OpenUnit(kWiredProductId)) {
    ConnectionState = Connection::Wired;
  } else if (OpenUnit(kReceiverProductId)) {
    g_receiverPresent = 1;
    ConnectionState = Connection::Wireless;
  }
  return ConnectionState;
}

bool ReopenWiredMouse() {
  return OpenUnit(kWiredProductId);
}

void ReopenWiredAfterPairing() {
  if (g_receiverOpenedWhileWired == 1 && ReopenWiredMouse()) {
    g_receiverOpenedWhileWired = 0;
  }
}

bool OpenUnit(uint16_t productId) {
  if (OpenDevice(kVendorId, productId)) return true;
  // Without the udev rule the node belongs to root: the device is there, and all the window
  // would otherwise show is "N/A".
  if (g_lastOpenError == hid_error::kAccessDenied && g_mainWindow != nullptr) {
    g_mainWindow->ShowNoAccessOnce(productId);
  }
  return false;
}

}  // namespace k5w
