#pragma once

#include <string>

namespace k5w {

// The variables a desktop session sets that tell which desktop it is.
struct SessionVariables {
  std::string display;         // DISPLAY
  std::string waylandDisplay;  // WAYLAND_DISPLAY
  std::string sessionType;     // XDG_SESSION_TYPE: "wayland", "x11", "tty"
  std::string currentDesktop;  // XDG_CURRENT_DESKTOP: names separated by ':', "ubuntu:GNOME"

  static SessionVariables FromEnvironment();
};

enum class FocusSourceKind { None, X11, Wlroots, KWin };

struct FocusSourceChoice {
  FocusSourceKind kind = FocusSourceKind::None;
  std::string reason;  // with None: why no program in front can be known, in words for the user
};

// The source that can tell which program is in front in this session. A Wayland session is
// followed through the compositor even where X11 programs run on XWayland beside its own, as
// XWayland's active window knows nothing of the Wayland windows in front.
FocusSourceChoice ChooseFocusSource(const SessionVariables& session);

}  // namespace k5w
