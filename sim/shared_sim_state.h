#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <utility>

#include "cross_process_lock.h"
#include "file_error.h"
#include "sim_model.h"
#include "sim_state_file.h"

namespace k5w::sim {

// The simulated devices as every simulated program of this user shares them, one mouse and one
// receiver for k5wctl and the window alike: their state file, under a lock that each of these
// programs takes for its exchanges, is loaded into the program's model when the lock is taken
// and saved from it, if the model changed, when the lock is let go. So each run of exchanges
// starts from what the last program left, and leaves what it changed for the next one, as with a
// real device; a run that changes nothing writes nothing, and works where nothing may be written.
// A damaged state file is set aside, and the devices start from factory values.
// The nesting is the file lock's: only the thread that holds it may take it again.
class SharedSimState final : public CrossProcessLock {
 public:
  // fileLock: the lock on the file beside the state file (LockPathFor).
  SharedSimState(SimModel& model, std::filesystem::path statePath, CrossProcessLock& fileLock);

  bool TryLock() override;
  void Unlock() override;
  DeviceHolder Holder() const override;

  // Runs a change of the devices (plugging, battery, ...) with the state loaded, and saves it;
  // false, naming the holder, when another program held the state for the whole wait.
  bool Change(const std::function<void()>& change, DeviceHolder& holder);

  // Why the last failed save failed; no failure while every save worked.
  const FileError& SaveError() const { return saveError_; }
  // The damaged state file that a load found since the last call, so that it is told once.
  // Called while no other thread of this program holds the state.
  std::optional<DamagedState> TakeDamage() { return std::exchange(damage_, std::nullopt); }

 private:
  SimModel& model_;
  std::filesystem::path statePath_;
  CrossProcessLock& fileLock_;
  // Guarded by fileLock_.
  int depth_ = 0;
  SimState loaded_;  // the model as it was loaded, to tell whether it changed
  FileError saveError_;
  std::optional<DamagedState> damage_;
};

// The lock file that goes with a state file: the state file itself is replaced on each save, so
// a lock on it would not outlive the save.
std::filesystem::path LockPathFor(const std::filesystem::path& statePath);

}  // namespace k5w::sim
