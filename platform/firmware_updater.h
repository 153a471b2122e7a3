#pragma once

#include <functional>

namespace k5w {

// Title of the receiver's firmware updater window; while it is open the tool must not start.
inline constexpr char kFirmwareUpdaterTitle[] = "Vantor 4k Dongle Firmware Updater";

// Whether a top-level window titled exactly kFirmwareUpdaterTitle is open. Only X11 lets a
// program see other programs' windows; elsewhere the answer is false.
bool FirmwareUpdaterOpen();

// Tests answer in place of the display; an empty function brings the display back.
void SetFirmwareUpdaterProbe(std::function<bool()> probe);

}  // namespace k5w
