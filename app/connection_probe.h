#pragma once

#include <cstdint>

#include "connection.h"

namespace k5w {

// Opens the wired mouse, or else the receiver, and sets ConnectionState to what it found. The
// wired mouse wins when both are present; the open device afterwards is the one found, if any.
Connection DetectConnection();

// Beside the cable, after another step opened the receiver: the wired mouse is to be the open
// device again. Where the cable has been pulled meanwhile the state stays Wired, so that its
// removal notice, which follows, switches to the receiver and shows it; finding the receiver here
// would switch without a word and leave that notice ignored.
bool ReopenWiredMouse();

// While pairing has left the receiver open beside the cable, the wired mouse is found again.
void ReopenWiredAfterPairing();

// Opens the command interface of the wired mouse or the receiver, by product ID. Every open of
// the window's detection goes through here, so that a device that is plugged in but may not be
// opened by this user is reported to the main window.
bool OpenUnit(uint16_t productId);

}  // namespace k5w
