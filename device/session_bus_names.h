#pragma once

namespace k5w {

// The names under which the tool's programs meet on the user's session bus: the running window
// owns kBusName and offers the mouse at kBusObjectPath; k5wctl broadcasts kSettingsWritten from
// that path after every write. On KDE Plasma, the window's script in KWin reports each window
// activated to kFocusObjectPath (dist/kwin/k5w-focus.js names the same).
inline constexpr char kBusName[] = "org.k5w.config";
inline constexpr char kBusObjectPath[] = "/org/k5w/config";
inline constexpr char kMouseInterface[] = "org.k5w.config.Mouse";
inline constexpr char kChangesInterface[] = "org.k5w.config.Changes";
inline constexpr char kSettingsWritten[] = "SettingsWritten";
inline constexpr char kFocusObjectPath[] = "/org/k5w/config/focus";
inline constexpr char kFocusInterface[] = "org.k5w.config.Focus";

}  // namespace k5w
