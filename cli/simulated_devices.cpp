/*
 * Provides a simulated mouse and receiver whose state lives in a file. The constructor hands one
 * model to both the file-backed shared state and the backend; Load then opens the lock file and,
 * inside a shared change, re-plugs the units for the mode. Load and TakeDamageText return text
 * when there is something to report and an empty optional otherwise.
 */
#include "simulated_devices.h"

#include "clock.h"
#include "device_session.h"
#include "quoted_text.h"
#include "sim_state_file.h"

namespace k5w::cli {

namespace {
struct Plugging {
  SimulateMode mode;
  bool wired;
  bool receiver;
  sim::Behind behind;
};
// kWireless, kForeign and kOff all plug in just the receiver and differ in what is behind it. For
// a mode without a row, Replug changes nothing.
constexpr Plugging kPluggings[] = {
    {SimulateMode::kWired, true, false, sim::Behind::OurMouse},
    {SimulateMode::kWireless, false, true, sim::Behind::OurMouse},
    {SimulateMode::kBoth, true, true, sim::Behind::OurMouse},
    {SimulateMode::kForeign, false, true, sim::Behind::ForeignMouse},
    {SimulateMode::kOff, false, true, sim::Behind::None},
};

void Replug(sim::SimModel& model, SimulateMode mode) {
  for (const Plugging& plugging : kPluggings) {
    if (plugging.mode != mode) continue;
    model.Plug(sim::Unit::WiredMouse, plugging.wired);
    model.Plug(sim::Unit::Receiver, plugging.receiver);
    model.SetBehind(plugging.behind);
  }
}
}  // namespace

// Members are initialised in the order the class declares them, and later ones are built from
// earlier ones, so that order matters. The lock path comes from statePath_, as the parameter has
// been moved from by then.
SimulatedDevices::SimulatedDevices(SimulateMode mode, std::filesystem::path statePath)
    : mode_(mode),
      statePath_(std::move(statePath)),
      model_(std::make_shared<sim::SimModel>(GetClock())),
      fileLock_(sim::LockPathFor(statePath_).string(), FileLock::Kind::kOwnFile),
      shared_(*model_, statePath_, fileLock_),
      backend_(model_, &shared_) {}

std::optional<std::string> SimulatedDevices::Load() {
  if (const FileError error = fileLock_.Open(); error.failed()) {
    return "cannot lock the simulated devices' state with " +
           Escaped(sim::LockPathFor(statePath_).string()) + ": " + error.cause;
  }
  if (DeviceHolder holder; !shared_.Change([this] { Replug(*model_, mode_); }, holder)) {
    return DeviceHeldMessage(holder);
  }
  return std::nullopt;
}

std::optional<std::string> SimulatedDevices::TakeDamageText() {
  const std::optional<sim::DamagedState> damage = shared_.TakeDamage();
  if (!damage) return std::nullopt;
  return sim::DamagedStateText(Escaped(statePath_.string()), *damage);
}

}  // namespace k5w::cli
