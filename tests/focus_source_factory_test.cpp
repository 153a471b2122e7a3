/*
 * Checks that MakeFocusSource picks its source from the process environment, by setting four
 * session variables for each row and comparing the name of what was made. Source and reason
 * exclude each other: a source comes with an empty reason, a missing one with an explanation.
 */
#include "focus_source_factory.h"

#include <gtest/gtest.h>

#include "scoped_variable.h"

namespace k5w {
namespace {

struct Case {
  const char* display;
  const char* waylandDisplay;
  const char* sessionType;
  const char* currentDesktop;
  const char* source;  // its name, or nullptr for none
};

TEST(FocusSourceFactoryTest, MakesTheSourceOfTheSession) {
  const Case cases[] = {
      {":0", nullptr, "x11", "XFCE", "X11"},
      {":1", "wayland-0", "wayland", "KDE", "KWin"},
      {":1", "wayland-1", "tty", "sway", "wlroots"},
      {":1", "wayland-0", "wayland", "ubuntu:GNOME", nullptr},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.currentDesktop);
    // Named locals last until the end of the loop body; an unnamed temporary would be gone before
    // MakeFocusSource runs.
    const test::ScopedVariable display("DISPLAY", row.display);
    const test::ScopedVariable waylandDisplay("WAYLAND_DISPLAY", row.waylandDisplay);
    const test::ScopedVariable sessionType("XDG_SESSION_TYPE", row.sessionType);
    const test::ScopedVariable currentDesktop("XDG_CURRENT_DESKTOP", row.currentDesktop);
    const FocusSourceOrReason made = MakeFocusSource();
    if (row.source == nullptr) {
      EXPECT_EQ(made.source, nullptr);
      EXPECT_EQ(made.reason,
                "GNOME on Wayland offers no way for programs to learn which window is in front; "
                "profile rules stay inactive here.");
    } else {
      // This has to be an ASSERT, because the next line dereferences the pointer.
      ASSERT_NE(made.source, nullptr);
      EXPECT_EQ(made.source->Name(), row.source);
      EXPECT_EQ(made.reason, "");
    }
  }
}

}  // namespace
}  // namespace k5w
