/*
 * Finds out from the X server whether a window with the updater's exact title is open. A probe
 * function, when set, answers instead and the display is not touched. Otherwise the search goes
 * screen by screen, collects the top-level windows of each and compares their title properties
 * with the wanted text, stopping at the first match. Each request waits for its reply before the
 * next is sent, so the time taken grows with the number of windows.
 */
#include "firmware_updater.h"

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "x11_connection.h"

namespace k5w {

namespace {
// Property lengths are counted in 32-bit units.
constexpr uint32_t kMaxWindowCount = 65536;
// Titles of up to 1024 bytes (256 * 4) arrive whole; a longer one leaves bytes_after above 0 and
// counts as no match.
constexpr uint32_t kMaxTitleUnits = 256;

// The static inside the function is built on first use, so setting a probe does not depend on the
// order in which files initialize their globals.
std::function<bool()>& Probe() {
  static std::function<bool()> probe;
  return probe;
}

// Errors are dropped and show only as a null reply, for instance when the window has closed since
// it was listed; callers must test for it.
XcbReply<xcb_get_property_reply_t> Property(xcb_connection_t* connection, xcb_window_t window,
                                            xcb_atom_t property, xcb_atom_t type, uint32_t units) {
  const xcb_get_property_cookie_t cookie =
      xcb_get_property(connection, 0, window, property, type, 0, units);
  return XcbReply<xcb_get_property_reply_t>{xcb_get_property_reply(connection, cookie, nullptr)};
}

// A window manager lists the clients' top-level windows in _NET_CLIENT_LIST (the windows it
// frames are no longer the root's children); without one they are the root's children.
std::vector<xcb_window_t> TopLevelWindows(xcb_connection_t* connection, xcb_window_t root) {
  const xcb_atom_t clientList = ExistingAtom(connection, "_NET_CLIENT_LIST");
  if (clientList != XCB_ATOM_NONE) {
    const auto list = Property(connection, root, clientList, XCB_ATOM_WINDOW, kMaxWindowCount);
    // A property that is not set still gives a reply, with format 0 and no values, so a non-null
    // reply alone proves nothing. An empty list also falls through to the root's children.
    if (list && list->format == 32 && list->value_len > 0) {
      const auto* const windows =
          static_cast<const xcb_window_t*>(xcb_get_property_value(list.get()));
      // Copies the ids out, as the pointers lead into the reply, which is freed on return.
      return {windows, windows + list->value_len};
    }
  }
  const xcb_query_tree_cookie_t cookie = xcb_query_tree(connection, root);
  const XcbReply<xcb_query_tree_reply_t> tree{xcb_query_tree_reply(connection, cookie, nullptr)};
  if (!tree) return {};
  const xcb_window_t* const children = xcb_query_tree_children(tree.get());
  return {children, children + xcb_query_tree_children_length(tree.get())};
}

bool PropertyIsText(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property,
                    std::string_view text) {
  const auto value =
      Property(connection, window, property, XCB_GET_PROPERTY_TYPE_ANY, kMaxTitleUnits);
  // Format 8 makes value_len a count of bytes, which the comparison needs since the value has no
  // terminating zero.
  if (!value || value->format != 8 || value->bytes_after != 0) return false;
  const auto* const bytes = static_cast<const char*>(xcb_get_property_value(value.get()));
  return std::string_view(bytes, value->value_len) == text;
}

bool X11WindowTitled(xcb_connection_t* connection, std::string_view title) {
  // Toolkits set the UTF-8 _NET_WM_NAME; WM_NAME is the title of older programs.
  const std::array<xcb_atom_t, 2> titleProperties = {ExistingAtom(connection, "_NET_WM_NAME"),
                                                     XCB_ATOM_WM_NAME};
  for (auto screens = xcb_setup_roots_iterator(xcb_get_setup(connection)); screens.rem > 0;
       xcb_screen_next(&screens)) {
    for (const xcb_window_t window : TopLevelWindows(connection, screens.data->root)) {
      for (const xcb_atom_t property : titleProperties) {
        if (property != XCB_ATOM_NONE && PropertyIsText(connection, window, property, title)) {
          return true;
        }
      }
    }
  }
  return false;
}
}  // namespace

bool FirmwareUpdaterOpen() {
  if (Probe()) return Probe()();
  xcb_connection_t* const connection = X11Connection();
  return connection != nullptr && X11WindowTitled(connection, kFirmwareUpdaterTitle);
}

void SetFirmwareUpdaterProbe(std::function<bool()> probe) {
  Probe() = std::move(probe);
}

}  // namespace k5w
