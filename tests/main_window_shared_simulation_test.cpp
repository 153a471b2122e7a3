// The window's --simulate and k5wctl --simulate share one simulated mouse: its state file and
// its lock. The window runs here on the virtual clock; k5wctl runs as a program of its own.

#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QLineEdit>

#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "device_globals.h"
#include "file_lock.h"
#include "listener.h"
#include "main_window_fixture.h"
#include "message_box.h"
#include "settings_record.h"
#include "shared_sim_state.h"
#include "sim_state_file.h"
#include "simulation.h"
#include "updater_dlg.h"

namespace k5w {
namespace {

using sim::Unit;

constexpr int kCpi1XBox = 1020;

struct K5wctlRun {
  int exitCode = -1;
  std::string out;
};

// k5wctl with the test's runtime directory, and so with the test's simulated devices.
K5wctlRun K5wctl(const std::string& arguments) {
  K5wctlRun run;
  FILE* const pipe = popen((std::string(K5WCTL_PATH) + " " + arguments + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return run;
  char buffer[256];
  while (fgets(buffer, sizeof buffer, pipe) != nullptr) run.out += buffer;
  const int status = pclose(pipe);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

std::string Comm() {
  std::ifstream file("/proc/self/comm");
  std::string name;
  std::getline(file, name);
  return name;
}

class MainWindowSharedSimulationTest : public ::testing::Test {
 protected:
  MainWindowSharedSimulationTest() {
    ResetDeviceGlobals();
    SetClock(clock_);
  }
  ~MainWindowSharedSimulationTest() override {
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
  void Settle() { test::SettleWindow(*window_); }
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
    simulation_->Window().SetPlugged(Unit::WiredMouse, false);
    simulation_->Window().SetPlugged(Unit::Receiver, false);
    SettleSimulation();
    simulation_.reset();
    for (int spin = 0; ListenerThreadCount() > 0 && spin < 1000000; ++spin) {
      std::this_thread::yield();
    }
  }

  QLineEdit& Cpi1X() { return *window_->BasicPage().Edit(kCpi1XBox); }
  // The test's runtime folder is its own, so the state has a place.
  static std::filesystem::path StatePath() { return sim::SimStatePath().value(); }
  static sim::SimState Saved() { return sim::LoadSimState(StatePath()); }
  static uint16_t SavedCpi1X() {
    SettingsRecord held;
    ParseBlock(Saved().mouse.block, held);
    return held.cpiLevels[0].cpiX;
  }

  test::PrivateRuntimeDir runtimeDir_;
  MessageBoxSeam::Recorder boxes_ = MessageBoxSeam::Record();
  VirtualClock clock_;
  RealClock realClock_;
  sim::SimBackend detached_{std::make_shared<sim::SimModel>(clock_)};
  std::unique_ptr<Simulation> simulation_;
  std::unique_ptr<CUpdaterDlg> window_;
};

TEST_F(MainWindowSharedSimulationTest, TheWindowShowsWhatK5wctlSetBeforeItStarted) {
  const K5wctlRun set = K5wctl("--simulate=wired set cpi1=1000");
  ASSERT_EQ(set.exitCode, 0) << set.out;

  Start(SimulatedPlugging::kWired);

  EXPECT_EQ(Cpi1X().text(), "1000");
}

TEST_F(MainWindowSharedSimulationTest, AValueAppliedInTheWindowStaysOverARestartAndK5wctlSeesIt) {
  Start(SimulatedPlugging::kWired);
  Cpi1X().setText("1200");
  window_->OnApply();
  Settle();
  ASSERT_EQ(SavedCpi1X(), 1200);
  Close();

  const K5wctlRun show = K5wctl("--simulate=wired --json show");
  EXPECT_EQ(show.exitCode, 0) << show.out;
  EXPECT_NE(show.out.find(R"("cpi1.x":{"label":"CPI 1 X","value":"1200")"), std::string::npos)
      << show.out;

  Start(SimulatedPlugging::kWired);
  EXPECT_EQ(Cpi1X().text(), "1200");
}

TEST_F(MainWindowSharedSimulationTest, WhileAnotherProgramHoldsTheMouseApplyFailsWithOneMessage) {
  Start(SimulatedPlugging::kWired);
  FileLock otherProgram(sim::LockPathFor(StatePath()).string(), FileLock::Kind::kOwnFile);
  ASSERT_TRUE(otherProgram.TryLock());
  Cpi1X().setText("1300");

  window_->OnApply();
  Settle();

  ASSERT_TRUE(QTest::qWaitFor([this] { return !boxes_.Texts().isEmpty(); }));
  EXPECT_EQ(boxes_.Texts(),
            QStringList{QString::fromStdString(
                "Another program is using the mouse (process " + std::to_string(getpid()) +
                ", which calls itself \"" + Comm() + "\"). Try again when it has finished.")});
  EXPECT_EQ(SavedCpi1X(), 400);

  otherProgram.Unlock();
  window_->OnApply();
  Settle();
  EXPECT_EQ(SavedCpi1X(), 1300);
  EXPECT_EQ(boxes_.Texts().size(), 1);
}

TEST_F(MainWindowSharedSimulationTest, PluggingInTheSimulatedDevicesWindowChangesTheSharedDevices) {
  Start(SimulatedPlugging::kWired);

  simulation_->Window().SetPlugged(Unit::Receiver, true);
  simulation_->Window().SetBattery(57);
  SettleSimulation();

  EXPECT_TRUE(Saved().receiverPlugged);
  EXPECT_EQ(Saved().mouse.battery, 57);
  const K5wctlRun status = K5wctl("--simulate status");
  EXPECT_EQ(status.exitCode, 0) << status.out;
  EXPECT_NE(status.out.find("Dongle Firmware Version:  1.05\n"), std::string::npos) << status.out;
}

// While another program holds the shared devices, a change in the Simulated devices window waits
// for it on a thread of its own, never on the user-interface thread, and says so when it gives
// up.
TEST_F(MainWindowSharedSimulationTest, AChangeWaitsForAnotherProgramOffTheUserInterfaceThread) {
  Start(SimulatedPlugging::kWired);
  FileLock otherProgram(sim::LockPathFor(StatePath()).string(), FileLock::Kind::kOwnFile);
  ASSERT_TRUE(otherProgram.TryLock());
  clock_.ClearSleeps();

  simulation_->Window().SetBattery(33);
  SettleSimulation();

  EXPECT_TRUE(clock_.Sleeps().empty()) << "the user-interface thread waited";
  EXPECT_EQ(boxes_.Texts().size(), 1);
  EXPECT_TRUE(boxes_.Texts().value(0).endsWith("; the simulated devices were not changed."));
  otherProgram.Unlock();
  simulation_->Window().SetBattery(33);
  SettleSimulation();
  EXPECT_EQ(Saved().mouse.battery, 33);
}

// Without its lock the simulation is not started: nothing is loaded, changed or waited for.
TEST_F(MainWindowSharedSimulationTest, ALockFileThatIsASymbolicLinkLeavesTheDevicesAlone) {
  const std::filesystem::path target = StatePath().parent_path() / "target";
  std::filesystem::create_symlink(target, sim::LockPathFor(StatePath()));

  Simulation simulation(SimulatedPlugging::kWireless, StatePath());

  EXPECT_EQ(simulation.LockError().cause, "Is a symbolic link");
  EXPECT_TRUE(clock_.Sleeps().empty());
  EXPECT_FALSE(std::filesystem::exists(StatePath()));
  EXPECT_FALSE(std::filesystem::exists(target));
}

}  // namespace
}  // namespace k5w
