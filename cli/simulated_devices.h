#pragma once

#include <filesystem>
#include <memory>

#include "file_lock.h"
#include "global_options.h"
#include "shared_sim_state.h"
#include "sim_backend.h"
#include "sim_model.h"

namespace k5w::cli {

// The simulated mouse and receiver of --simulate, on the real clock. Their state is kept in a
// file that every simulated program shares (the window's --simulate too), so that they all see
// one device; a mode given re-plugs the units but keeps what the mouse holds.
class SimulatedDevices {
 public:
  explicit SimulatedDevices(SimulateMode mode);

  // Loads the devices' state and re-plugs them as the mode asks; false, naming the holder, when
  // another program held them for the whole wait.
  bool Load(DeviceHolder& holder);

  HidBackend& backend() { return backend_; }
  const std::filesystem::path& statePath() const { return statePath_; }

  // Whether every save of the devices' state worked.
  bool Saved() const { return shared_.Saved(); }

 private:
  SimulateMode mode_;
  std::filesystem::path statePath_;
  std::shared_ptr<sim::SimModel> model_;
  FileLock fileLock_;
  sim::SharedSimState shared_;
  sim::SimBackend backend_;
};

}  // namespace k5w::cli
