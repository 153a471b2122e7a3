#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "file_error.h"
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
  SimulatedDevices(SimulateMode mode, std::filesystem::path statePath);

  // Loads the devices' state and re-plugs them as the mode asks. Why it could not: the lock
  // file cannot be opened (nothing is done without the lock), or another program held the
  // devices for the whole wait.
  std::optional<std::string> Load();

  HidBackend& backend() { return backend_; }

  // Why a save of the devices' state failed; no failure when every save worked.
  const FileError& SaveError() const { return shared_.SaveError(); }
  // What to say of a damaged state file found since the last call; nothing when none was.
  std::optional<std::string> TakeDamageText();

 private:
  SimulateMode mode_;
  std::filesystem::path statePath_;
  std::shared_ptr<sim::SimModel> model_;
  FileLock fileLock_;
  sim::SharedSimState shared_;
  sim::SimBackend backend_;
};

}  // namespace k5w::cli
