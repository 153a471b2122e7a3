#pragma once

#include <filesystem>
#include <memory>

#include "command_line.h"
#include "file_lock.h"
#include "hid_notification_source.h"
#include "shared_sim_state.h"
#include "sim_backend.h"
#include "sim_model.h"
#include "simulated_devices_window.h"
#include "sysfs_named_backend.h"

namespace k5w {

// The mouse and the receiver of --simulate, on the program's clock, and the window that works
// them. They are the simulated devices of k5wctl --simulate too: one state file under one lock,
// so that what either program changes the other finds, and the mouse keeps its settings from
// one start of the window to the next. The plugging asked for is made at start.
class Simulation {
 public:
  // statePath: the state file that k5wctl --simulate shares.
  Simulation(SimulatedPlugging plugging, const std::filesystem::path& statePath);

  // Why the simulated devices' state cannot be locked; the devices are then left alone, and the
  // window must not start, for it would work them unlocked.
  FileError LockError() { return m_fileLock.Open(); }

  HidBackend& Backend() { return m_named; }
  PostedNotificationSource& Notices() { return m_notices; }
  SimulatedDevicesWindow& Window() { return *m_window; }

 private:
  // Re-plugs the devices as asked, from the state the last simulated program left.
  void Load(SimulatedPlugging plugging, const std::filesystem::path& statePath);

  std::shared_ptr<sim::SimModel> m_model;
  FileLock m_fileLock;
  sim::SharedSimState m_shared;
  sim::SimBackend m_backend{m_model, &m_shared};
  SysfsNamedBackend m_named{m_backend};
  PostedNotificationSource m_notices;
  // Made once the state is loaded, which it shows.
  std::unique_ptr<SimulatedDevicesWindow> m_window;
};

}  // namespace k5w
