/*
 * Watches which window a wlroots compositor marks as activated and reports its app id. Start
 * connects, binds the toplevel manager within one round trip and leaves the reading to a
 * QSocketNotifier. After that libwayland calls the functions in Callbacks: they gather each
 * window's app id and state in its Toplevel, and Done passes an activated one to changes_. A lost
 * connection switches the notifier off, and the listener is not told.
 */
#include "wlroots_focus_source.h"

#include <wayland-client.h>

#include <QSocketNotifier>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <span>

#include "wlr-foreign-toplevel-management-unstable-v1-client-protocol.h"

namespace k5w {

namespace {
// The newest version whose events this source knows; a newer compositor speaks this one to us.
constexpr uint32_t kManagerVersion = 3;
}  // namespace

// One listed window. Its address is the data pointer of its listener, so toplevels_ holds it by
// unique_ptr: when the vector grows, the pointers move and the Toplevel stays where it is.
struct WlrootsFocusSource::Toplevel {
  WlrootsFocusSource& source;
  zwlr_foreign_toplevel_handle_v1* handle;
  // As the events since the last done left them; they hold from done on.
  std::string appId;
  bool activated = false;
};

// The protocol's events, handed to the source they belong to.
struct WlrootsFocusSource::Callbacks {
  static void Global(void* data, wl_registry* registry, uint32_t name, const char* interface,
                     uint32_t version) {
    auto& source = *static_cast<WlrootsFocusSource*>(data);
    // The registry announces every global in turn. The first manager is taken, and another is
    // passed over while that one is bound.
    if (source.manager_ != nullptr ||
        std::strcmp(interface, zwlr_foreign_toplevel_manager_v1_interface.name) != 0) {
      return;
    }
    // Binds the lower of the two versions: an offer of 1 binds 1, an offer of 5 binds 3. Asking
    // for more than the offer would be a protocol error.
    source.manager_ = static_cast<zwlr_foreign_toplevel_manager_v1*>(
        wl_registry_bind(registry, name, &zwlr_foreign_toplevel_manager_v1_interface,
                         std::min(version, kManagerVersion)));
    zwlr_foreign_toplevel_manager_v1_add_listener(source.manager_, &kManager, &source);
  }
  static void GlobalRemove(void*, wl_registry*, uint32_t) {}

  static void NewToplevel(void* data, zwlr_foreign_toplevel_manager_v1*,
                          zwlr_foreign_toplevel_handle_v1* handle) {
    auto& source = *static_cast<WlrootsFocusSource*>(data);
    auto& toplevel = source.toplevels_.emplace_back(
        std::make_unique<Toplevel>(Toplevel{source, handle, {}, false}));
    // Added within the callback, before the new handle's own events are dispatched; without a
    // listener they would be dropped.
    zwlr_foreign_toplevel_handle_v1_add_listener(handle, &kToplevel, toplevel.get());
  }
  // The compositor no longer lists windows: nothing more will come.
  static void Finished(void* data, zwlr_foreign_toplevel_manager_v1* manager) {
    zwlr_foreign_toplevel_manager_v1_destroy(manager);
    // Null keeps the destructor from destroying the manager a second time.
    static_cast<WlrootsFocusSource*>(data)->manager_ = nullptr;
  }

  static void AppId(void* data, zwlr_foreign_toplevel_handle_v1*, const char* appId) {
    // Copied, since the event's string lasts only as long as the callback.
    static_cast<Toplevel*>(data)->appId = appId;
  }
  static void State(void* data, zwlr_foreign_toplevel_handle_v1*, wl_array* states) {
    // The array is the window's whole set of states, so one without the activated value means it
    // is no longer in front. Its size is in bytes: 8 bytes are two states.
    const std::span<const uint32_t> values{static_cast<const uint32_t*>(states->data),
                                           states->size / sizeof(uint32_t)};
    static_cast<Toplevel*>(data)->activated =
        std::ranges::find(values, ZWLR_FOREIGN_TOPLEVEL_HANDLE_V1_STATE_ACTIVATED) != values.end();
  }
  static void Done(void* data, zwlr_foreign_toplevel_handle_v1*) {
    const Toplevel& toplevel = *static_cast<Toplevel*>(data);
    // A window that lost the focus reports nothing; the one that gained it reports in its own
    // done.
    if (!toplevel.activated) return;
    // The check for an empty app id keeps a nameless window from passing as this program's own
    // when ownAppId_ is empty too.
    toplevel.source.changes_.Report(
        {toplevel.appId,
         {},
         !toplevel.appId.empty() && toplevel.appId == toplevel.source.ownAppId_});
  }
  static void Closed(void* data, zwlr_foreign_toplevel_handle_v1* handle) {
    auto& toplevels = static_cast<Toplevel*>(data)->source.toplevels_;
    zwlr_foreign_toplevel_handle_v1_destroy(handle);
    // Frees the Toplevel that data points to, so it comes last.
    std::erase_if(toplevels, [data](const auto& toplevel) { return toplevel.get() == data; });
  }
  // Nothing is done with these events, but libwayland aborts on an event whose listener entry is
  // null.
  static void Title(void*, zwlr_foreign_toplevel_handle_v1*, const char*) {}
  static void Output(void*, zwlr_foreign_toplevel_handle_v1*, wl_output*) {}
  static void Parent(void*, zwlr_foreign_toplevel_handle_v1*, zwlr_foreign_toplevel_handle_v1*) {}

  static constexpr wl_registry_listener kRegistry{Global, GlobalRemove};
  static constexpr zwlr_foreign_toplevel_manager_v1_listener kManager{NewToplevel, Finished};
  // Entries go by position, in the protocol's order of events; Output stands for both entering and
  // leaving an output.
  static constexpr zwlr_foreign_toplevel_handle_v1_listener kToplevel{Title, AppId, Output, Output,
                                                                      State, Done,  Closed, Parent};
};

WlrootsFocusSource::WlrootsFocusSource() : ownAppId_(OwnAppId()) {}

WlrootsFocusSource::~WlrootsFocusSource() {
  // The notifier goes before its socket is closed, and the proxies go before the disconnect that
  // frees their connection.
  notifier_.reset();
  for (const auto& toplevel : toplevels_) zwlr_foreign_toplevel_handle_v1_destroy(toplevel->handle);
  if (manager_ != nullptr) zwlr_foreign_toplevel_manager_v1_destroy(manager_);
  if (registry_ != nullptr) wl_registry_destroy(registry_);
  if (display_ != nullptr) wl_display_disconnect(display_);
}

std::optional<std::string> WlrootsFocusSource::Start(Listener listener) {
  display_ = wl_display_connect(nullptr);
  if (display_ == nullptr) {
    const char* const name = std::getenv("WAYLAND_DISPLAY");
    return "The Wayland compositor of WAYLAND_DISPLAY=\"" +
           std::string(name != nullptr ? name : "wayland-0") +
           "\" cannot be reached; profile rules stay inactive.";
  }
  registry_ = wl_display_get_registry(display_);
  wl_registry_add_listener(registry_, &Callbacks::kRegistry, this);
  // The compositor announces its globals before it answers the round trip, so a manager still null
  // afterwards is not on offer.
  if (wl_display_roundtrip(display_) < 0) {
    return std::string(
        "The Wayland compositor closed the connection; profile rules stay inactive.");
  }
  if (manager_ == nullptr) {
    return std::string(
        "This Wayland compositor does not tell other programs which window is active (it offers "
        "no zwlr_foreign_toplevel_manager_v1); profile rules stay inactive.");
  }
  changes_.Listen(std::move(listener));
  notifier_ = std::make_unique<QSocketNotifier>(wl_display_get_fd(display_), QSocketNotifier::Read);
  // The notifier is the context of this connection and of the queued call below: once it is
  // destroyed, neither can run on a dead source.
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(),
                   [this] { ReadEvents(); });
  // The first windows' events may have come with the round trip's answer and wait in the queue.
  QMetaObject::invokeMethod(
      notifier_.get(), [this] { DispatchQueued(); }, Qt::QueuedConnection);
  return std::nullopt;
}

void WlrootsFocusSource::ReadEvents() {
  // Events already queued are dispatched first; the socket, still readable, calls again.
  if (wl_display_prepare_read(display_) == 0 && wl_display_read_events(display_) < 0) {
    Fail();
    return;
  }
  DispatchQueued();
}

void WlrootsFocusSource::DispatchQueued() {
  // A full socket (EAGAIN) takes the requests on a later call.
  if (wl_display_dispatch_pending(display_) < 0 ||
      (wl_display_flush(display_) < 0 && errno != EAGAIN)) {
    Fail();
  }
}

// The connection is lost: nothing more will come.
void WlrootsFocusSource::Fail() {
  // A closed socket stays readable, so an enabled notifier would fire without end.
  notifier_->setEnabled(false);
}

}  // namespace k5w
