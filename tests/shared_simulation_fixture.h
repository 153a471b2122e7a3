#pragma once

// The window's --simulate and k5wctl --simulate share one simulated mouse: its state file and
// its lock. The window runs here on the virtual clock; k5wctl runs as a program of its own.

#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/wait.h>

#include <QCheckBox>
#include <QLineEdit>

#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "device_globals.h"
#include "listener.h"
#include "main_window_fixture.h"
#include "message_box.h"
#include "settings_record.h"
#include "sim_state_file.h"
#include "simulation.h"
#include "updater_dlg.h"

namespace k5w::test {

constexpr int kCpi1XBox = 1020;
constexpr int kCpi3XBox = 1022;
constexpr int kAngleSnappingBox = 1064;

struct K5wctlRun {
  int exitCode = -1;
  std::string out;
};

// k5wctl with the test's runtime directory, and so with the test's simulated devices;
// `environment` names variables to set for it alone ("NAME=value ...").
inline K5wctlRun K5wctl(const std::string& arguments, const std::string& environment = "") {
  K5wctlRun run;
  const std::string line =
      "env " + environment + " " + std::string(K5WCTL_PATH) + " " + arguments + " 2>&1";
  FILE* const pipe = popen(line.c_str(), "r");
  if (pipe == nullptr) return run;
  char buffer[256];
  while (fgets(buffer, sizeof buffer, pipe) != nullptr) run.out += buffer;
  const int status = pclose(pipe);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

class SharedSimulationFixture : public ::testing::Test {
 protected:
  SharedSimulationFixture() {
    ResetDeviceGlobals();
    SetClock(clock_);
  }
  ~SharedSimulationFixture() override {
    Close();
    SetHidBackend(detached_);
    SetClock(realClock_);
  }

  // Starts the window with --simulate=MODE, as the application object does.
  CUpdaterDlg& Start(SimulatedPlugging plugging) {
    simulation_ = std::make_unique<Simulation>(plugging, StatePath());
    SetHidBackend(simulation_->Backend());
    window_ = std::make_unique<CUpdaterDlg>(simulation_->Notices());
    window_->Initialize();
    Settle();
    return *window_;
  }
  void Settle() { SettleWindow(*window_); }
  // As the user ticks the box and clicks the button.
  void TickAngleSnappingAndApply() {
    AngleSnapping().click();
    window_->OnApply();
    Settle();
  }
  // Changes made in the Simulated devices window are made on a thread of their own.
  void SettleSimulation() {
    EXPECT_TRUE(QTest::qWaitFor([this] { return !simulation_->Window().Busy(); }, 10000));
  }

  // Closes the window and ends this program's part of the simulation. Unplugging ends the
  // threads that read the devices; the next start plugs them in again as its mode asks.
  void Close() {
    if (!simulation_) return;
    window_.reset();
    ResetDeviceGlobals();
    simulation_->Window().SetPlugged(sim::Unit::WiredMouse, false);
    simulation_->Window().SetPlugged(sim::Unit::Receiver, false);
    SettleSimulation();
    simulation_.reset();
    for (int spin = 0; ListenerThreadCount() > 0 && spin < 1000000; ++spin) {
      std::this_thread::yield();
    }
  }

  QLineEdit& Cpi1X() { return *window_->BasicPage().Edit(kCpi1XBox); }
  QLineEdit& Cpi3X() { return *window_->BasicPage().Edit(kCpi3XBox); }
  QCheckBox& AngleSnapping() { return *window_->BasicPage().CheckBox(kAngleSnappingBox); }
  // The test's runtime folder is its own, so the state has a place.
  static std::filesystem::path StatePath() { return sim::SimStatePath().value(); }
  static sim::SimState Saved() { return sim::LoadSimState(StatePath()); }
  static SettingsRecord SavedSettings() {
    SettingsRecord held;
    ParseBlock(Saved().mouse.block, held);
    return held;
  }
  static uint16_t SavedCpi1X() { return SavedSettings().cpiLevels[0].cpiX; }

  PrivateRuntimeDir runtimeDir_;
  MessageBoxSeam::Recorder boxes_ = MessageBoxSeam::Record();
  VirtualClock clock_;
  RealClock realClock_;
  sim::SimBackend detached_{std::make_shared<sim::SimModel>(clock_)};
  std::unique_ptr<Simulation> simulation_;
  std::unique_ptr<CUpdaterDlg> window_;
};

}  // namespace k5w::test
