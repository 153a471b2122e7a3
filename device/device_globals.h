#pragma once

namespace k5w {

// Puts every program-wide object of the device link back to its start-up state: no device
// open, no listener, records and block cleared, NoDevice, no APPLY, device-held or event hand-over.
// The front ends never need it; tests call it between cases.
void ResetDeviceGlobals();

}  // namespace k5w
