#include "x11_focus_source.h"

#include <unistd.h>

#include <QGuiApplication>
#include <QSocketNotifier>
#include <QWindow>

#include <algorithm>
#include <cstdlib>
#include <span>

#include "x11_connection.h"

namespace k5w {

namespace {

// WM_CLASS holds two short names; a longer value is cut here and its names still read.
constexpr uint32_t kWmClassLongs = 256;
// Window managers announce a few dozen hints in _NET_SUPPORTED.
constexpr uint32_t kSupportedLongs = 1024;

template <typename Value>
std::span<const Value> PropertyValues(const xcb_get_property_reply_t* reply) {
  if (reply == nullptr || reply->format != sizeof(Value) * 8) return {};
  return {static_cast<const Value*>(xcb_get_property_value(reply)),
          static_cast<size_t>(xcb_get_property_value_length(reply)) / sizeof(Value)};
}

XcbReply<xcb_get_property_reply_t> GetProperty(xcb_connection_t* connection, xcb_window_t window,
                                               xcb_atom_t property, xcb_atom_t type,
                                               uint32_t longs) {
  const xcb_get_property_cookie_t cookie =
      xcb_get_property(connection, 0, window, property, type, 0, longs);
  return XcbReply<xcb_get_property_reply_t>{xcb_get_property_reply(connection, cookie, nullptr)};
}

// Unlike ExistingAtom, makes the atom when no program has named it yet: windows that a program
// names its process on later still carry this one.
xcb_atom_t CreatedAtom(xcb_connection_t* connection, std::string_view name) {
  const xcb_intern_atom_cookie_t cookie =
      xcb_intern_atom(connection, 0, static_cast<uint16_t>(name.size()), name.data());
  const XcbReply<xcb_intern_atom_reply_t> reply{xcb_intern_atom_reply(connection, cookie, nullptr)};
  return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

bool Supports(xcb_connection_t* connection, xcb_window_t root, xcb_atom_t hint) {
  const xcb_atom_t supported = ExistingAtom(connection, "_NET_SUPPORTED");
  if (supported == XCB_ATOM_NONE || hint == XCB_ATOM_NONE) return false;
  const auto reply = GetProperty(connection, root, supported, XCB_ATOM_ATOM, kSupportedLongs);
  const std::span<const xcb_atom_t> hints = PropertyValues<xcb_atom_t>(reply.get());
  return std::ranges::find(hints, hint) != hints.end();
}

// WM_CLASS is the instance name, then the class name, each ended by a zero byte.
void ReadWmClass(const xcb_get_property_reply_t* reply, FocusedProgram& program) {
  const std::span<const char> text = PropertyValues<char>(reply);
  const auto instanceEnd = std::ranges::find(text, '\0');
  program.instance.assign(text.begin(), instanceEnd);
  if (instanceEnd == text.end()) return;
  program.appId.assign(instanceEnd + 1, std::ranges::find(instanceEnd + 1, text.end(), '\0'));
}

// A window Qt made for this application, found by id when Qt shows its windows on X11 too.
bool IsQtWindow(xcb_window_t window) {
  if (QGuiApplication::platformName() != QStringLiteral("xcb")) return false;
  const QWindowList windows = QGuiApplication::allWindows();
  return std::ranges::any_of(windows, [window](const QWindow* shown) {
    return shown->handle() != nullptr && shown->winId() == window;
  });
}

void SelectPropertyChanges(xcb_connection_t* connection, xcb_window_t window, bool select) {
  const uint32_t mask = select ? XCB_EVENT_MASK_PROPERTY_CHANGE : XCB_EVENT_MASK_NO_EVENT;
  xcb_change_window_attributes(connection, window, XCB_CW_EVENT_MASK, &mask);
}

}  // namespace

X11FocusSource::X11FocusSource() = default;

X11FocusSource::~X11FocusSource() {
  notifier_.reset();
  if (connection_ != nullptr) xcb_disconnect(connection_);
}

std::optional<std::string> X11FocusSource::Start(Listener listener) {
  int screen = 0;
  connection_ = xcb_connect(nullptr, &screen);
  if (xcb_connection_has_error(connection_) != 0) {
    const char* const display = std::getenv("DISPLAY");
    return "The X server of DISPLAY=\"" + std::string(display != nullptr ? display : "") +
           "\" cannot be reached; profile rules stay inactive.";
  }
  auto screens = xcb_setup_roots_iterator(xcb_get_setup(connection_));
  for (; screen > 0 && screens.rem > 1; --screen) xcb_screen_next(&screens);
  root_ = screens.data->root;
  activeWindowAtom_ = ExistingAtom(connection_, "_NET_ACTIVE_WINDOW");
  if (!Supports(connection_, root_, activeWindowAtom_)) {
    return std::string(
        "The window manager does not tell which window is active (it offers no "
        "_NET_ACTIVE_WINDOW); profile rules stay inactive.");
  }
  pidAtom_ = CreatedAtom(connection_, "_NET_WM_PID");
  changes_.Listen(std::move(listener));
  SelectPropertyChanges(connection_, root_, true);
  xcb_flush(connection_);
  notifier_ = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(connection_),
                                                QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(),
                   [this] { ReadEvents(); });
  QMetaObject::invokeMethod(
      notifier_.get(),
      [this] {
        ReadActiveWindow();
        // Replies awaited there may have brought events along, which the socket no longer shows.
        ReadEvents();
      },
      Qt::QueuedConnection);
  return std::nullopt;
}

void X11FocusSource::ReadEvents() {
  while (const XcbReply<xcb_generic_event_t> event{xcb_poll_for_event(connection_)}) {
    // The top bit marks an event another client sent; errors of the selections on windows
    // closed meanwhile come as events of type 0 and are of no concern.
    if ((event->response_type & 0x7F) != XCB_PROPERTY_NOTIFY) continue;
    const auto* const change = reinterpret_cast<const xcb_property_notify_event_t*>(event.get());
    if (change->window == root_ && change->atom == activeWindowAtom_) {
      ReadActiveWindow();
    } else if (change->window == active_ && change->atom == XCB_ATOM_WM_CLASS) {
      if (auto program = ProgramOf(active_)) changes_.Report(std::move(*program));
    }
  }
  // The X server is gone: nothing more will come.
  if (xcb_connection_has_error(connection_) != 0) notifier_->setEnabled(false);
}

void X11FocusSource::ReadActiveWindow() {
  const auto reply =
      GetProperty(connection_, root_, activeWindowAtom_, XCB_ATOM_WINDOW, /*longs=*/1);
  const std::span<const xcb_window_t> windows = PropertyValues<xcb_window_t>(reply.get());
  if (windows.empty() || windows.front() == XCB_WINDOW_NONE) return;
  Follow(windows.front());
  if (auto program = ProgramOf(active_)) changes_.Report(std::move(*program));
}

void X11FocusSource::Follow(xcb_window_t window) {
  if (window == active_) return;
  if (active_ != XCB_WINDOW_NONE) SelectPropertyChanges(connection_, active_, false);
  // Selected before WM_CLASS is read, so that a change in between is not missed.
  SelectPropertyChanges(connection_, window, true);
  active_ = window;
}

std::optional<FocusedProgram> X11FocusSource::ProgramOf(xcb_window_t window) const {
  const xcb_get_property_cookie_t classCookie = xcb_get_property(
      connection_, 0, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, kWmClassLongs);
  const XcbReply<xcb_get_property_reply_t> pidReply =
      pidAtom_ != XCB_ATOM_NONE ? GetProperty(connection_, window, pidAtom_, XCB_ATOM_CARDINAL, 1)
                                : nullptr;
  const XcbReply<xcb_get_property_reply_t> classReply{
      xcb_get_property_reply(connection_, classCookie, nullptr)};
  // No reply: the window was closed before it could be read.
  if (!classReply) return std::nullopt;
  FocusedProgram program;
  ReadWmClass(classReply.get(), program);
  const std::span<const uint32_t> pid = PropertyValues<uint32_t>(pidReply.get());
  program.ours =
      (!pid.empty() && pid.front() == static_cast<uint32_t>(getpid())) || IsQtWindow(window);
  return program;
}

}  // namespace k5w
