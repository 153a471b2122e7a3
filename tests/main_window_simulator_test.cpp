/*
 * Changes the simulated devices through a SimulatedDevicesWindow and checks how the main window
 * follows in its labels, buttons and settings. Both work on the fixture's model_, so what a test
 * plugs, sends or arms in the one is what the other meets. Connection, battery and report changes
 * are waited for, while each APPLY is followed by Settle() before its outcome is read.
 */
#include <gtest/gtest.h>

#include <QComboBox>

#include "main_window_fixture.h"
#include "qt_print.h"
#include "simulated_devices_window.h"

namespace k5w {
namespace {

using sim::Behind;
using sim::Unit;

// The "Simulated devices" window drives the main window only through what a real device makes:
// notices, reports, raw input and the answers to commands.
class MainWindowSimulatorTest : public test::MainWindowFixture {
 protected:
  bool WaitForConnection(const char* text) {
    return WaitUntil([this, text] { return Text(kConnectionLabel) == text; });
  }

  // Built after the fixture's own members and destroyed before them; model_ is dereferenced here,
  // so the fixture's constructor must already have set it.
  SimulatedDevicesWindow simulator_{*model_, counter_, notices_};
};

TEST_F(MainWindowSimulatorTest, PluggingAndUnpluggingIsFollowedAsWithARealMouse) {
  Start();

  simulator_.SetPlugged(Unit::Receiver, true);
  ASSERT_TRUE(WaitForConnection("Wireless"));
  EXPECT_TRUE(PairDongle()->isEnabled());

  simulator_.SetPlugged(Unit::WiredMouse, true);
  ASSERT_TRUE(WaitForConnection("Wired"));

  simulator_.SetPlugged(Unit::WiredMouse, false);
  ASSERT_TRUE(WaitForConnection("Wireless"));

  simulator_.SetPlugged(Unit::Receiver, false);
  ASSERT_TRUE(WaitForConnection("N/A"));
  EXPECT_FALSE(PairDongle()->isEnabled());
  EXPECT_FALSE(Enabled(kFactoryResetButton));
}

TEST_F(MainWindowSimulatorTest, SwitchingTheMouseOnAndMovingItReconnects) {
  // The receiver is plugged in with nothing behind it before Start(), so start-up meets a dongle
  // without a mouse and shows "N/A".
  simulator_.SetBehind(Behind::None);
  simulator_.SetPlugged(Unit::Receiver, true);
  Start();
  ASSERT_EQ(Text(kConnectionLabel), "N/A");

  simulator_.SetBehind(Behind::OurMouse);
  simulator_.MoveMouse();

  EXPECT_TRUE(WaitForConnection("Wireless"));
  EXPECT_TRUE(Enabled(kFactoryResetButton));
}

TEST_F(MainWindowSimulatorTest, BatteryAndReportsReachTheWindow) {
  simulator_.SetPlugged(Unit::Receiver, true);
  Start();

  // 120 is more than a percentage can be; the label has to stop at 100%.
  simulator_.SetBattery(120);
  EXPECT_TRUE(WaitUntil([this] { return Text(kBatteryLabel) == "100%"; }));
  simulator_.SendPollingRateReport(4);
  EXPECT_TRUE(
      WaitUntil([this] { return Window().AdvancedPage().Combo(1061)->currentIndex() == 1; }));
  simulator_.SendIdentityReport(sim::kForeignProductId);
  EXPECT_TRUE(WaitUntil([this] { return !Enabled(kFactoryResetButton); }));
  simulator_.SendLinkReport(0xF0);
  EXPECT_TRUE(WaitForConnection("N/A"));
}

TEST_F(MainWindowSimulatorTest, ArmedFaultsFailTheNextCommand) {
  simulator_.SetPlugged(Unit::WiredMouse, true);
  Start();
  // 0x77 marks an edit. It must differ from the value read at start-up, because g_appliedSettings
  // is compared with it to tell a failed APPLY from a successful one.
  g_settings.preserved07 = 0x77;

  simulator_.ArmFailedTransfer();
  Window().OnApply();
  Settle();
  EXPECT_NE(g_appliedSettings.preserved07, 0x77);
  simulator_.ArmBusy();
  Window().OnApply();
  Settle();
  EXPECT_NE(g_appliedSettings.preserved07, 0x77);

  // Nothing is armed any more, so the same edit, still in g_settings after two failures, now goes
  // through.
  Window().OnApply();
  Settle();
  EXPECT_EQ(g_appliedSettings.preserved07, 0x77);
}

}  // namespace
}  // namespace k5w
