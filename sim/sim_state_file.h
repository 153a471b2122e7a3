#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "sim_model.h"

namespace k5w::sim {

// What a simulated session leaves for the next one: which units are plugged in and the state of
// the mouse and the receiver. Lets consecutive k5wctl runs see one simulated device.
struct SimState {
  bool wiredPlugged = true;
  bool receiverPlugged = false;
  MouseState mouse;
  ReceiverState receiver;
};
bool operator==(const SimState& a, const SimState& b);

// $XDG_RUNTIME_DIR/k5w-sim-state, or /tmp/k5w-sim-state-<uid> without a runtime directory;
// on Windows %LOCALAPPDATA%\k5w-config\k5w-sim-state.
std::filesystem::path SimStatePath();

std::string FormatSimState(const SimState& state);
// nullopt for text that is not a complete state of this format.
std::optional<SimState> ParseSimState(std::string_view text);

// A missing or damaged file gives the factory-fresh state.
SimState LoadSimState(const std::filesystem::path& path);
// Replaces the file atomically (a temporary file renamed over it); false when it cannot.
bool SaveSimState(const std::filesystem::path& path, const SimState& state);

SimState CaptureSimState(const SimModel& model);
void ApplySimState(SimModel& model, const SimState& state);

}  // namespace k5w::sim
