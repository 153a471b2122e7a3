#pragma once

#include <memory>
#include <string>

#include "focus_source.h"

namespace k5w {

struct FocusSourceOrReason {
  std::unique_ptr<FocusSource> source;  // not started yet
  std::string reason;                   // without a source: why, in words for the user
};

// The source that follows the program in front in this session: X11, wlroots or KWin, or none
// with the reason, as on GNOME's Wayland session. KWin's source calls back on the session bus
// under the window's name, which the window must hold before it starts the source.
FocusSourceOrReason MakeFocusSource();

}  // namespace k5w
