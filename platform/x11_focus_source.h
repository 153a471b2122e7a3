#pragma once

#include <xcb/xcb.h>

#include <memory>

#include "focus_source.h"

class QSocketNotifier;

namespace k5w {

// The program in front on X11, XWayland included: the window manager's _NET_ACTIVE_WINDOW on the
// root window and the active window's WM_CLASS, both followed through PropertyNotify. It has an
// X connection of its own: the events a client selects on a window are one mask per connection,
// so selecting on Qt's would take the root window's events from Qt. Lives on the thread that
// started it.
class X11FocusSource final : public FocusSource {
 public:
  X11FocusSource();
  ~X11FocusSource() override;

  std::string_view Name() const override { return "X11"; }
  std::optional<std::string> Start(Listener listener) override;

 private:
  void ReadEvents();
  void ReadActiveWindow();
  void Follow(xcb_window_t window);
  std::optional<FocusedProgram> ProgramOf(xcb_window_t window) const;

  xcb_connection_t* connection_ = nullptr;
  xcb_window_t root_ = XCB_WINDOW_NONE;
  xcb_atom_t activeWindowAtom_ = XCB_ATOM_NONE;
  xcb_atom_t pidAtom_ = XCB_ATOM_NONE;
  xcb_window_t active_ = XCB_WINDOW_NONE;  // the window whose WM_CLASS is followed
  std::unique_ptr<QSocketNotifier> notifier_;
  FocusChanges changes_;
};

}  // namespace k5w
