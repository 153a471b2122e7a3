#include "global_hot_key.h"

#include <QGuiApplication>
#include <QShortcut>
#include <QWidget>

#include <array>
#include <optional>

#include "x11_connection.h"
#include "x11_key_chord.h"

namespace k5w {

namespace {
// A passive grab matches the modifier state exactly, so the key is grabbed once for each state
// of the lock modifiers (Caps Lock, and Num Lock on Mod2) that may be on besides its own.
constexpr std::array<uint16_t, 4> kLockStates = {
    0,
    XCB_MOD_MASK_LOCK,
    XCB_MOD_MASK_2,
    XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2,
};
// The modifiers that make a different key combination; the lock modifiers are not among them.
constexpr uint16_t kChordModifiers =
    XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_4;

std::vector<uint32_t> RootWindows(xcb_connection_t* connection) {
  std::vector<uint32_t> roots;
  for (auto screens = xcb_setup_roots_iterator(xcb_get_setup(connection)); screens.rem > 0;
       xcb_screen_next(&screens)) {
    roots.push_back(screens.data->root);
  }
  return roots;
}

bool Grab(xcb_connection_t* connection, xcb_window_t root, xcb_keycode_t keycode,
          uint16_t modifiers) {
  bool grabbed = true;
  for (const uint16_t locks : kLockStates) {
    const xcb_void_cookie_t cookie = xcb_grab_key_checked(
        connection, 1, root, modifiers | locks, keycode, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    // BadAccess: another client holds this combination.
    const XcbReply<xcb_generic_error_t> error{xcb_request_check(connection, cookie)};
    grabbed = grabbed && !error;
  }
  return grabbed;
}
}  // namespace

GlobalHotKey::GlobalHotKey(QWidget* window, const QKeySequence& key) : QObject(window) {
  reach_ = GrabOnX11(key);
  if (reach_ == HotKeyReach::kEverywhere) {
    QCoreApplication::instance()->installNativeEventFilter(this);
  } else if (reach_ != HotKeyReach::kNone) {
    UseShortcut(window, key);
  }
}

GlobalHotKey::GlobalHotKey(QWidget* window, const QString& portableText)
    : GlobalHotKey(window, QKeySequence::fromString(portableText, QKeySequence::PortableText)) {}

GlobalHotKey::~GlobalHotKey() {
  Ungrab();
}

HotKeyReach GlobalHotKey::GrabOnX11(const QKeySequence& key) {
  const std::optional<X11KeyChord> chord = X11KeyChordOf(key);
  if (!chord) return HotKeyReach::kNone;
  xcb_connection_t* const connection = X11Connection();
  if (connection == nullptr) return HotKeyReach::kThisApplication;
  // A keyboard without the key cannot type it anywhere; a shortcut costs nothing.
  const std::optional<xcb_keycode_t> keycode = KeycodeOf(connection, chord->keysym);
  if (!keycode) return HotKeyReach::kThisApplication;
  keycode_ = *keycode;
  modifiers_ = chord->modifiers;
  roots_ = RootWindows(connection);
  bool grabbed = true;
  for (const uint32_t root : roots_) {
    grabbed = Grab(connection, root, keycode_, modifiers_) && grabbed;
  }
  if (grabbed) return HotKeyReach::kEverywhere;
  Ungrab();
  return HotKeyReach::kHeldByAnother;
}

void GlobalHotKey::Ungrab() {
  xcb_connection_t* const connection = X11Connection();
  if (keycode_ == 0 || connection == nullptr) return;
  for (const uint32_t root : roots_) {
    for (const uint16_t locks : kLockStates) {
      xcb_ungrab_key(connection, keycode_, root, modifiers_ | locks);
    }
  }
  xcb_flush(connection);
  keycode_ = 0;
  roots_.clear();
}

void GlobalHotKey::UseShortcut(QWidget* window, const QKeySequence& key) {
  auto* const shortcut = new QShortcut(key, window);
  shortcut->setContext(Qt::ApplicationShortcut);
  connect(shortcut, &QShortcut::activated, this, &GlobalHotKey::activated);
}

bool GlobalHotKey::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  if (eventType != "xcb_generic_event_t") return false;
  const auto* const event = static_cast<const xcb_generic_event_t*>(message);
  // The top bit of response_type marks an event another client sent.
  if ((event->response_type & 0x7F) != XCB_KEY_PRESS) return false;
  const auto* const press = static_cast<const xcb_key_press_event_t*>(message);
  if (press->detail != keycode_ || (press->state & kChordModifiers) != modifiers_) return false;
  emit activated();
  return true;
}

}  // namespace k5w
