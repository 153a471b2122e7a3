#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "file_lock.h"
#include "shared_sim_state.h"
#include "shared_simulation_fixture.h"

namespace k5w {
namespace {

using sim::Unit;
using test::K5wctl;
using test::K5wctlRun;

// This program's window and every k5wctl it starts are without a session bus: no write is
// announced, and the window learns of another program's change only by reading the mouse.
class MainWindowSharedSimulationTest : public test::SharedSimulationFixture {
 protected:
  MainWindowSharedSimulationTest() {
    setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus", 1);
  }
};

std::string Comm() {
  std::ifstream file("/proc/self/comm");
  std::string name;
  std::getline(file, name);
  return name;
}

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

// The window still shows CPI 3 at 1600 when "Angle Snapping" is ticked and applied; the CPI that
// k5wctl set stays.
TEST_F(MainWindowSharedSimulationTest, ApplyKeepsWhatAnotherProgramChangedUnannounced) {
  Start(SimulatedPlugging::kWired);
  const K5wctlRun set = K5wctl("--simulate=wired set cpi3=2000");
  ASSERT_EQ(set.exitCode, 0) << set.out;
  ASSERT_EQ(Cpi3X().text(), "1600");

  TickAngleSnappingAndApply();

  EXPECT_EQ(SavedSettings().cpiLevels[2].cpiX, 2000);
  EXPECT_EQ(SavedSettings().angleSnapping, 1);
  EXPECT_EQ(Cpi3X().text(), "2000") << "the window shows what the mouse holds after APPLY";
  EXPECT_FALSE(window_->Button(kApplyButton)->isEnabled());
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
