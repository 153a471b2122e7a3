#pragma once

#include <filesystem>
#include <memory>

#include "global_options.h"
#include "sim_backend.h"
#include "sim_model.h"

namespace k5w::cli {

// The simulated mouse and receiver of --simulate, on the real clock. Their state is kept in a
// file between runs, so that consecutive runs see one device; a mode given re-plugs the units
// but keeps what the mouse holds.
class SimulatedDevices {
 public:
  explicit SimulatedDevices(SimulateMode mode);

  HidBackend& backend() { return backend_; }
  const std::filesystem::path& statePath() const { return statePath_; }

  // Keeps the devices' state for the next run; false when the file cannot be written.
  bool Save() const;

 private:
  std::filesystem::path statePath_;
  std::shared_ptr<sim::SimModel> model_;
  sim::SimBackend backend_;
};

}  // namespace k5w::cli
