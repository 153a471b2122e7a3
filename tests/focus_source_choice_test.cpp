/*
 * Checks ChooseFocusSource, which maps four session values to a kind of focus source, or to none
 * with a reason. The values are passed in a struct, so these tests do not touch the environment.
 * The first test expects a source and an empty reason; the second covers GNOME on Wayland and a
 * session without a display.
 */
#include "focus_source_choice.h"

#include <gtest/gtest.h>

#include <string>

namespace k5w {
namespace {

// Compared word for word, so a change to the message has to be made here too.
constexpr char kGnomeReason[] =
    "GNOME on Wayland offers no way for programs to learn which window is in front; profile "
    "rules stay inactive here.";

struct Case {
  const char* what;
  SessionVariables session;
  FocusSourceKind kind;
};

TEST(FocusSourceChoiceTest, FollowsTheCompositorOfAWaylandSessionAndTheWindowManagerOnX11) {
  // A set display variable does not decide alone: Plasma on Wayland has DISPLAY :1 and still gets
  // KWin, while the nested compositor's session type x11 outweighs its WAYLAND_DISPLAY.
  const Case cases[] = {
      {"Xfce on X11", {":0", "", "x11", "XFCE"}, FocusSourceKind::X11},
      {"Plasma on X11", {":0", "", "x11", "KDE"}, FocusSourceKind::X11},
      {"GNOME on X11", {":0", "", "x11", "ubuntu:GNOME"}, FocusSourceKind::X11},
      {"an X server without a session manager", {":1", "", "", ""}, FocusSourceKind::X11},
      // Xwayland's DISPLAY is set too: its active window knows no Wayland window.
      {"Plasma on Wayland", {":1", "wayland-0", "wayland", "KDE"}, FocusSourceKind::KWin},
      {"Plasma started from a console", {":1", "wayland-0", "tty", "kde"}, FocusSourceKind::KWin},
      {"sway started from a console", {":0", "wayland-1", "tty", "sway"}, FocusSourceKind::Wlroots},
      {"Hyprland", {"", "", "wayland", "Hyprland"}, FocusSourceKind::Wlroots},
      {"an unnamed Wayland compositor", {"", "wayland-1", "", ""}, FocusSourceKind::Wlroots},
      {"a nested compositor in an X11 session",
       {":0", "wayland-1", "x11", "XFCE"},
       FocusSourceKind::X11},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.what);
    const FocusSourceChoice choice = ChooseFocusSource(row.session);
    EXPECT_EQ(choice.kind, row.kind);
    EXPECT_EQ(choice.reason, "");
  }
}

TEST(FocusSourceChoiceTest, SaysWhyWhereNoProgramInFrontCanBeKnown) {
  // GNOME must be recognised alone, as an entry of a colon-separated list, and in lower case.
  for (const char* desktop : {"GNOME", "ubuntu:GNOME", "GNOME-Classic:GNOME", "gnome"}) {
    SCOPED_TRACE(desktop);
    const FocusSourceChoice choice = ChooseFocusSource({":0", "wayland-0", "wayland", desktop});
    EXPECT_EQ(choice.kind, FocusSourceKind::None);
    EXPECT_EQ(choice.reason, kGnomeReason);
  }
  const FocusSourceChoice none = ChooseFocusSource({"", "", "tty", ""});
  EXPECT_EQ(none.kind, FocusSourceKind::None);
  // Only a fragment is compared, so the rest of the wording may change.
  EXPECT_NE(none.reason.find("neither WAYLAND_DISPLAY nor DISPLAY"), std::string::npos)
      << none.reason;
}

}  // namespace
}  // namespace k5w
