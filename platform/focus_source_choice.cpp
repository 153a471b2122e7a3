/*
 * Decides from the session's environment variables how the program in front can be followed. The
 * kind of session is settled first; on Wayland the desktop's name then picks the source, and
 * otherwise a non-empty DISPLAY means X11. Where nothing fits, the choice carries a reason to show
 * the user.
 */
#include "focus_source_choice.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string_view>

namespace k5w {

namespace {

// An unset variable becomes an empty string, so the tests below treat unset and empty alike.
std::string Variable(const char* name) {
  const char* const value = std::getenv(name);
  return value != nullptr ? value : "";
}

bool SameLetters(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

// Compares whole names, ignoring case: "ubuntu:GNOME" is tried as "ubuntu", then as "GNOME". On
// the last name colon is npos, and substr takes all that is left.
bool NamesDesktop(std::string_view currentDesktop, std::string_view name) {
  while (true) {
    const size_t colon = currentDesktop.find(':');
    if (SameLetters(currentDesktop.substr(0, colon), name)) return true;
    if (colon == std::string_view::npos) return false;
    currentDesktop.remove_prefix(colon + 1);
  }
}

// A session type of "wayland" or "x11" outweighs WAYLAND_DISPLAY; with another value, such as
// "tty", or none, that variable decides.
bool IsWayland(const SessionVariables& session) {
  if (session.sessionType == "wayland") return true;
  if (session.sessionType == "x11") return false;
  return !session.waylandDisplay.empty();
}

}  // namespace

SessionVariables SessionVariables::FromEnvironment() {
  return {Variable("DISPLAY"), Variable("WAYLAND_DISPLAY"), Variable("XDG_SESSION_TYPE"),
          Variable("XDG_CURRENT_DESKTOP")};
}

FocusSourceChoice ChooseFocusSource(const SessionVariables& session) {
  if (IsWayland(session)) {
    if (NamesDesktop(session.currentDesktop, "KDE")) return {FocusSourceKind::KWin, {}};
    if (NamesDesktop(session.currentDesktop, "GNOME")) {
      return {FocusSourceKind::None,
              "GNOME on Wayland offers no way for programs to learn which window is in front; "
              "profile rules stay inactive here."};
    }
    // Every other Wayland compositor is asked for wlroots' list of windows, which most offer;
    // one that does not is named when the source fails to start.
    return {FocusSourceKind::Wlroots, {}};
  }
  if (!session.display.empty()) return {FocusSourceKind::X11, {}};
  return {FocusSourceKind::None,
          "No desktop session is to be seen (neither WAYLAND_DISPLAY nor DISPLAY is set); "
          "profile rules stay inactive here."};
}

}  // namespace k5w
