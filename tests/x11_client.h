#pragma once

#include <unistd.h>
#include <xcb/xcb.h>

#include <QTest>

#include <string>
#include <string_view>

#include "focus_reports.h"
#include "x11_connection.h"

namespace k5w {

// The test's own X client: it reads and sets windows' properties, makes a window of this
// process beside Qt's, and asks the window manager to activate windows, as a task bar does.
class X11Client {
 public:
  X11Client() : connection_(xcb_connect(nullptr, nullptr)) {}
  ~X11Client() { xcb_disconnect(connection_); }
  X11Client(const X11Client&) = delete;
  X11Client& operator=(const X11Client&) = delete;

  xcb_connection_t* connection() const { return connection_; }
  xcb_window_t Root() const {
    return xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
  }

  bool HasProperty(xcb_window_t window, std::string_view name) const {
    const xcb_atom_t atom = Atom(name);
    const xcb_get_property_cookie_t cookie =
        xcb_get_property(connection_, 0, window, atom, XCB_GET_PROPERTY_TYPE_ANY, 0, 1);
    const XcbReply<xcb_get_property_reply_t> reply{
        xcb_get_property_reply(connection_, cookie, nullptr)};
    return reply && reply->type != XCB_ATOM_NONE;
  }

  xcb_window_t ActiveWindow() const {
    const xcb_get_property_cookie_t cookie =
        xcb_get_property(connection_, 0, Root(), Atom("_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW, 0, 1);
    const XcbReply<xcb_get_property_reply_t> reply{
        xcb_get_property_reply(connection_, cookie, nullptr)};
    if (!reply || xcb_get_property_value_length(reply.get()) != sizeof(xcb_window_t)) {
      return XCB_WINDOW_NONE;
    }
    return *static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
  }

  void SetClass(xcb_window_t window, const std::string& instance, const std::string& name) const {
    const std::string value = instance + '\0' + name + '\0';
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_CLASS,
                        XCB_ATOM_STRING, 8, static_cast<uint32_t>(value.size()), value.data());
    xcb_flush(connection_);
  }

  void DeleteProperty(xcb_window_t window, std::string_view name) const {
    xcb_delete_property(connection_, window, Atom(name));
    xcb_flush(connection_);
  }

  // A window of this process, as Qt would make one, but on a connection Qt does not know.
  xcb_window_t MapOwnWindow(const std::string& instance, const std::string& name) const {
    const xcb_screen_t* const screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
    const xcb_window_t window = xcb_generate_id(connection_);
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 200, 100, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
    SetClass(window, instance, name);
    const auto pid = static_cast<uint32_t>(getpid());
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, Atom("_NET_WM_PID"),
                        XCB_ATOM_CARDINAL, 32, 1, &pid);
    xcb_map_window(connection_, window);
    xcb_flush(connection_);
    return window;
  }

  // Waits until the window manager took the window on, asks it to activate it and waits until
  // it says the window is active: activations sent back to back can reach the window manager's
  // focus handling late, and switch the active window back and forth after the last.
  testing::AssertionResult Activate(xcb_window_t window) const {
    if (!QTest::qWaitFor([&] { return HasProperty(window, "WM_STATE"); }, FocusReports::kWaitMs)) {
      return testing::AssertionFailure() << "the window manager did not take on " << window;
    }
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = Atom("_NET_ACTIVE_WINDOW");
    message.data.data32[0] = 2;  // asked for by a pager or a task bar, which window managers obey
    xcb_send_event(connection_, 0, Root(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection_);
    if (!QTest::qWaitFor([&] { return ActiveWindow() == window; }, FocusReports::kWaitMs)) {
      return testing::AssertionFailure() << "the window manager did not activate " << window;
    }
    return testing::AssertionSuccess();
  }

 private:
  xcb_atom_t Atom(std::string_view name) const {
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection_, 0, static_cast<uint16_t>(name.size()), name.data());
    const XcbReply<xcb_intern_atom_reply_t> reply{
        xcb_intern_atom_reply(connection_, cookie, nullptr)};
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  }

  xcb_connection_t* connection_;
};

}  // namespace k5w
