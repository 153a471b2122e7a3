#pragma once

#include <filesystem>
#include <memory>

#include "file_error.h"
#include "global_options.h"
#include "sim_backend.h"
#include "sim_model.h"

namespace k5w::cli {

// The simulated mouse and receiver of --simulate, on the real clock. Their state is kept in a
// file between runs, so that consecutive runs see one device; a mode given re-plugs the units
// but keeps what the mouse holds.
class SimulatedDevices {
 public:
  SimulatedDevices(SimulateMode mode, std::filesystem::path statePath);

  HidBackend& backend() { return backend_; }

  // Keeps the devices' state for the next run.
  FileError Save() const;

 private:
  std::filesystem::path statePath_;
  std::shared_ptr<sim::SimModel> model_;
  sim::SimBackend backend_;
};

}  // namespace k5w::cli
