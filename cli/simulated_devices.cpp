#include "simulated_devices.h"

#include "clock.h"
#include "sim_state_file.h"

namespace k5w::cli {

namespace {
struct Plugging {
  SimulateMode mode;
  bool wired;
  bool receiver;
  sim::Behind behind;
};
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

SimulatedDevices::SimulatedDevices(SimulateMode mode, std::filesystem::path statePath)
    : mode_(mode),
      statePath_(std::move(statePath)),
      model_(std::make_shared<sim::SimModel>(GetClock())),
      fileLock_(sim::LockPathFor(statePath_).string(), FileLock::Kind::kOwnFile),
      shared_(*model_, statePath_, fileLock_),
      backend_(model_, &shared_) {}

bool SimulatedDevices::Load(DeviceHolder& holder) {
  return shared_.Change([this] { Replug(*model_, mode_); }, holder);
}

}  // namespace k5w::cli
