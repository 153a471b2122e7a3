/*
 * Gives out Qt's own X11 connection, or null on another platform, and looks up atoms and keycodes
 * on a connection the caller passes. Each lookup sends a request and blocks for its reply; a
 * failed one reads the same as nothing found.
 */
#include "x11_connection.h"

#include <QGuiApplication>

namespace k5w {

xcb_connection_t* X11Connection() {
  if (QGuiApplication::platformName() != QStringLiteral("xcb")) return nullptr;
  auto* const x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 != nullptr ? x11->connection() : nullptr;
}

xcb_atom_t ExistingAtom(xcb_connection_t* connection, std::string_view name) {
  // The 1 asks for existing atoms only: an unknown name gives XCB_ATOM_NONE and is not created on
  // the server.
  const xcb_intern_atom_cookie_t cookie =
      xcb_intern_atom(connection, 1, static_cast<uint16_t>(name.size()), name.data());
  const XcbReply<xcb_intern_atom_reply_t> reply{xcb_intern_atom_reply(connection, cookie, nullptr)};
  if (!reply) return XCB_ATOM_NONE;
  return reply->atom;
}

std::optional<xcb_keycode_t> KeycodeOf(xcb_connection_t* connection, xcb_keysym_t keysym) {
  const xcb_setup_t* const setup = xcb_get_setup(connection);
  const auto count = static_cast<uint8_t>(setup->max_keycode - setup->min_keycode + 1);
  const xcb_get_keyboard_mapping_cookie_t cookie =
      xcb_get_keyboard_mapping(connection, setup->min_keycode, count);
  const XcbReply<xcb_get_keyboard_mapping_reply_t> mapping{
      xcb_get_keyboard_mapping_reply(connection, cookie, nullptr)};
  if (!mapping || mapping->keysyms_per_keycode == 0) return std::nullopt;
  // keysyms_per_keycode entries for each key, from the lowest keycode on.
  const xcb_keysym_t* const keysyms = xcb_get_keyboard_mapping_keysyms(mapping.get());
  const int length = xcb_get_keyboard_mapping_keysyms_length(mapping.get());
  for (int index = 0; index < length; ++index) {
    if (keysyms[index] == keysym) {
      // Whole division finds the key: with min_keycode 8 and 7 keysyms per key, index 15 is 8 + 2
      // = 10. The lowest matching keycode wins.
      return static_cast<xcb_keycode_t>(setup->min_keycode + index / mapping->keysyms_per_keycode);
    }
  }
  return std::nullopt;
}

}  // namespace k5w
