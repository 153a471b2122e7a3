/*
 * Wraps a file lock so that the outermost TryLock loads the state file into the model and the
 * matching Unlock saves it. Each nested call also takes or releases the file lock once, so calls
 * must be paired.
 */
#include "shared_sim_state.h"

#include <utility>

namespace k5w::sim {

SharedSimState::SharedSimState(SimModel& model, std::filesystem::path statePath,
                               CrossProcessLock& fileLock)
    : model_(model), statePath_(std::move(statePath)), fileLock_(fileLock) {}

bool SharedSimState::TryLock() {
  if (!fileLock_.TryLock()) return false;
  // A nested lock must not load again, since that would overwrite changes the holder has not saved
  // yet.
  if (++depth_ > 1) return true;
  const std::optional<SimState> state = ReadSimState(statePath_);
  if (!state) damage_ = SetDamagedStateAside(statePath_);
  ApplySimState(model_, state.value_or(SimState{}));
  loaded_ = CaptureSimState(model_);
  return true;
}

void SharedSimState::Unlock() {
  if (depth_ == 0) return;
  if (--depth_ == 0) {
    // Saved before the file lock is released below, or another program could load the old state.
    // After a damaged load loaded_ holds the defaults, so nothing is written until something
    // changes.
    if (const SimState state = CaptureSimState(model_); state != loaded_) {
      if (FileError error = SaveSimState(statePath_, state); error.failed()) {
        saveError_ = std::move(error);
      }
    }
  }
  fileLock_.Unlock();
}

DeviceHolder SharedSimState::Holder() const {
  return fileLock_.Holder();
}

bool SharedSimState::Change(const std::function<void()>& change, DeviceHolder& holder) {
  if (!WaitForLock(*this, holder)) return false;
  change();
  Unlock();
  return true;
}

std::filesystem::path LockPathFor(const std::filesystem::path& statePath) {
  std::filesystem::path lockPath = statePath;
  lockPath += ".lock";
  return lockPath;
}

}  // namespace k5w::sim
