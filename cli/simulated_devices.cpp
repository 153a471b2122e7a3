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

void Replug(sim::SimState& state, SimulateMode mode) {
  for (const Plugging& plugging : kPluggings) {
    if (plugging.mode != mode) continue;
    state.wiredPlugged = plugging.wired;
    state.receiverPlugged = plugging.receiver;
    state.receiver.behind = plugging.behind;
  }
}
}  // namespace

SimulatedDevices::SimulatedDevices(SimulateMode mode, std::filesystem::path statePath)
    : statePath_(std::move(statePath)),
      model_(std::make_shared<sim::SimModel>(GetClock())),
      backend_(model_) {
  sim::SimState state = sim::LoadSimState(statePath_);
  Replug(state, mode);
  sim::ApplySimState(*model_, state);
}

FileError SimulatedDevices::Save() const {
  return sim::SaveSimState(statePath_, sim::CaptureSimState(*model_));
}

}  // namespace k5w::cli
