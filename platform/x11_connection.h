#pragma once

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string_view>

namespace k5w {

// The application's connection to its X server; null unless it runs on X11 ("xcb").
xcb_connection_t* X11Connection();

// An xcb reply, which the caller frees with free().
struct XcbFree {
  void operator()(void* reply) const { std::free(reply); }
};
template <typename Reply>
using XcbReply = std::unique_ptr<Reply, XcbFree>;

// The atom of a name the server already knows; XCB_ATOM_NONE otherwise.
xcb_atom_t ExistingAtom(xcb_connection_t* connection, std::string_view name);

// The first key whose keyboard mapping holds keysym, if any.
std::optional<xcb_keycode_t> KeycodeOf(xcb_connection_t* connection, xcb_keysym_t keysym);

}  // namespace k5w
