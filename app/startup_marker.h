#pragma once

namespace k5w {

class CUpdaterDlg;

// For the start-up benchmark: while the environment variable K5W_STARTUP_MARKER is set, prints
// "k5w-config shown <ns>" to standard output once the window has first been exposed and painted,
// and "k5w-config settings shown <ns>" once the first status display has ended, with <ns> the
// system's real-time clock in nanoseconds. Otherwise does nothing.
void PrintStartupMarkerWhenShown(CUpdaterDlg& window);

}  // namespace k5w
