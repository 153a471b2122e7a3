#include "settings_announcement.h"

#include <systemd/sd-bus.h>

#include <chrono>
#include <cstdint>
#include <memory>

#include "session_bus_names.h"

namespace k5w {

namespace {
// A session bus takes a few milliseconds to let a client in and take its message; one that has
// not done so in this time is stuck, and k5wctl ends without it. The bound is a real wait on a
// socket, so it is read from the system's clock and not from the injected one.
constexpr std::chrono::milliseconds kBusWaitLimit{500};

struct BusCloser {
  void operator()(sd_bus* bus) const { sd_bus_close_unref(bus); }
};
using BusConnection = std::unique_ptr<sd_bus, BusCloser>;

// sd_bus_flush would wait out the bus's own authentication timeout, far too long for a
// command-line tool; this drives the connection by hand until the queue, which holds the
// greeting and the signal until the bus has let the client in, is written or the limit passed.
void FlushWithin(sd_bus* bus, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    const int processed = sd_bus_process(bus, nullptr);
    uint64_t queued = 0;
    if (processed < 0 || sd_bus_get_n_queued_write(bus, &queued) < 0 || queued == 0) return;
    // Checked on every turn, so that a bus that keeps sending cannot hold k5wctl either.
    const auto left = std::chrono::duration_cast<std::chrono::microseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return;
    if (processed == 0 && sd_bus_wait(bus, static_cast<uint64_t>(left.count())) < 0) return;
  }
}
}  // namespace

void AnnounceSettingsWritten(const std::string& command) {
  // sd_bus_open_user reads DBUS_SESSION_BUS_ADDRESS or $XDG_RUNTIME_DIR/bus and never starts a
  // bus of its own, so a login without one (SSH, a console) fails here at once.
  sd_bus* opened = nullptr;
  if (sd_bus_open_user(&opened) < 0) return;
  const BusConnection bus(opened);
  if (sd_bus_emit_signal(bus.get(), kBusObjectPath, kChangesInterface, kSettingsWritten, "s",
                         command.c_str()) < 0) {
    return;
  }
  FlushWithin(bus.get(), kBusWaitLimit);
}

}  // namespace k5w
