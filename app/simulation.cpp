/*
 * Prepares the simulated mouse and receiver, plugging them as asked before the window is built on
 * them. The model and the file lock are constructed before the shared state, which takes both. If
 * the lock fails or another program holds the devices, the plugging is left as found and the
 * window is still made.
 */
#include "simulation.h"

#include <iostream>
#include <optional>

#include "clock.h"
#include "device_lock.h"
#include "sim_state_file.h"

namespace k5w {

namespace {
struct PluggedUnits {
  SimulatedPlugging plugging;
  bool wired;
  bool receiver;
};
constexpr PluggedUnits kPluggedUnits[] = {
    {SimulatedPlugging::kWired, true, false},
    {SimulatedPlugging::kWireless, false, true},
    {SimulatedPlugging::kBoth, true, true},
};
}  // namespace

Simulation::Simulation(SimulatedPlugging plugging, const std::filesystem::path& statePath)
    : m_model(std::make_shared<sim::SimModel>(GetClock())),
      m_fileLock(sim::LockPathFor(statePath).string(), FileLock::Kind::kOwnFile),
      m_shared(*m_model, statePath, m_fileLock) {
  Load(plugging, statePath);
  m_window = std::make_unique<SimulatedDevicesWindow>(*m_model, m_named, m_notices, &m_shared);
}

void Simulation::Load(SimulatedPlugging plugging, const std::filesystem::path& statePath) {
  if (LockError().failed()) return;
  // Held to the end of the function, so it covers the damage query as well as the change.
  const CCriticalSectionAutoLock inProcess(&g_deviceLock);
  DeviceHolder holder;
  const bool loaded = m_shared.Change(
      [this, plugging] {
        // For kWired the first row matches: the mouse is plugged in and the receiver unplugged,
        // whatever the last program left.
        for (const PluggedUnits& units : kPluggedUnits) {
          if (units.plugging != plugging) continue;
          m_model->Plug(sim::Unit::WiredMouse, units.wired);
          m_model->Plug(sim::Unit::Receiver, units.receiver);
        }
        m_model->SetBehind(sim::Behind::OurMouse);
      },
      holder);
  // The window starts all the same, with the devices as the other program leaves them.
  if (!loaded) {
    std::cerr << "k5w-config: " << AnotherProgramText(holder)
              << "; the simulated devices stay plugged in as it leaves them\n";
  }
  // Asked even when the change was not made.
  if (const std::optional<sim::DamagedState> damage = m_shared.TakeDamage()) {
    std::cerr << "k5w-config: " << sim::DamagedStateText(statePath.filename().string(), *damage)
              << '\n';
  }
}

}  // namespace k5w
