#include "shared_sim_state.h"

#include <utility>

#include "sim_state_file.h"

namespace k5w::sim {

SharedSimState::SharedSimState(SimModel& model, std::filesystem::path statePath,
                               CrossProcessLock& fileLock)
    : model_(model), statePath_(std::move(statePath)), fileLock_(fileLock) {}

bool SharedSimState::TryLock() {
  if (!fileLock_.TryLock()) return false;
  if (++depth_ == 1) ApplySimState(model_, LoadSimState(statePath_));
  return true;
}

void SharedSimState::StopWaiting() {
  fileLock_.StopWaiting();
}

void SharedSimState::Unlock() {
  if (depth_ == 0) return;
  if (--depth_ == 0) {
    if (FileError error = SaveSimState(statePath_, CaptureSimState(model_)); error.failed()) {
      saveError_ = std::move(error);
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
