/*
 * Returns the device link's shared state to its defaults, listener first.
 */
#include "device_globals.h"

#include "connection.h"
#include "device_claim.h"
#include "listener.h"
#include "settings_record.h"
#include "transport.h"

namespace k5w {

void ResetDeviceGlobals() {
  // Retiring the session before anything else means no listener thread delivers a report while the
  // state below is cleared.
  StopListener();
  g_listenerActive = 0;
  SetListenerEventSink(nullptr);
  g_deviceHandle.reset();
  g_lastOpenError = hid_error::kOk;
  g_configBlock = {};
  g_settings = {};
  g_appliedSettings = {};
  SetApplyButtonHandler(nullptr);
  SetDeviceHeldHandler(nullptr);
  ConnectionState = Connection::NoDevice;
  g_receiverPresent = 0;
  g_receiverOpenedWhileWired = 0;
}

}  // namespace k5w
