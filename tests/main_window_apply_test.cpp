#include <gtest/gtest.h>

#include "commands.h"
#include "device_ids.h"
#include "main_window_fixture.h"
#include "settings_record.h"
#include "transport.h"

namespace k5w {
namespace {

using sim::Unit;
using test::SentCommand;
namespace cmd = command_code;

constexpr Unit kWired = Unit::WiredMouse;
constexpr Unit kReceiver = Unit::Receiver;

class MainWindowApplyTest : public test::MainWindowFixture {
 protected:
  void Connect(Connection connection) {
    if (connection == Connection::Wired) PlugWired();
    if (connection == Connection::Wireless) PlugReceiver();
    Start();
    ASSERT_EQ(ConnectionState, connection);
    ClearRecords();
  }
  // Edits that no page stores from its controls, one in the sensor group and one in the
  // button group, made as a page would make them.
  static void EditSensorGroup() {
    g_settings.preserved07 = 0x5A;
    RefreshApplyButton();
  }
  static void EditButtonGroup() {
    g_settings.buttons[kSlotHidden].param1 = 0x1234;
    RefreshApplyButton();
  }
};

// "APPLY" on each tab and connection: what is sent, to which device, after which pauses.
struct ApplyCase {
  const char* name;
  Connection connection;
  int tab;
  std::vector<SentCommand> commands;
  std::vector<int> pauses;
};

class ApplyPerTabTest : public MainWindowApplyTest,
                        public testing::WithParamInterface<ApplyCase> {};

TEST_P(ApplyPerTabTest, SendsTheGroupOfTheCurrentTabWithThePauseOfTheConnection) {
  Connect(GetParam().connection);
  Tabs()->setCurrentIndex(GetParam().tab);

  Window().OnApply();

  EXPECT_EQ(Commands(), GetParam().commands);
  EXPECT_EQ(Pauses(), GetParam().pauses);
}

INSTANTIATE_TEST_SUITE_P(
    Tabs, ApplyPerTabTest,
    testing::Values(
        ApplyCase{"WiredBasic",
                  Connection::Wired,
                  kBasicTab,
                  {{kWired, cmd::kWriteSensorSettings}},
                  {500}},
        ApplyCase{"WiredAdvanced",
                  Connection::Wired,
                  kAdvancedTab,
                  {{kWired, cmd::kWriteGeneralSettings}},
                  {500}},
        ApplyCase{"WiredButtonMapping",
                  Connection::Wired,
                  kButtonMappingTab,
                  {{kWired, cmd::kWriteButtonMap}, {kWired, cmd::kWriteButtonMap}},
                  {500, 100, 500, 100}},
        ApplyCase{"WiredPower",
                  Connection::Wired,
                  kPowerTab,
                  {{kWired, cmd::kWriteGeneralSettings}},
                  {500}},
        ApplyCase{"WiredPairing", Connection::Wired, kPairingTab, {}, {}},
        ApplyCase{"WirelessBasic",
                  Connection::Wireless,
                  kBasicTab,
                  {{kReceiver, cmd::kLinkCheck}, {kReceiver, cmd::kWriteSensorSettings}},
                  {300, 880}},
        ApplyCase{"WirelessPower",
                  Connection::Wireless,
                  kPowerTab,
                  {{kReceiver, cmd::kLinkCheck}, {kReceiver, cmd::kWriteGeneralSettings}},
                  {300, 880}},
        ApplyCase{"WirelessPairing",
                  Connection::Wireless,
                  kPairingTab,
                  {{kReceiver, cmd::kLinkCheck}},
                  {300}},
        ApplyCase{"NothingConnected", Connection::NoDevice, kBasicTab, {}, {}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(MainWindowApplyTest, ApplyWhileNoDeviceFindsAReceiverPluggedSinceAndWritesThroughIt) {
  Connect(Connection::NoDevice);
  model_->Plug(kReceiver, true);

  Window().OnApply();

  EXPECT_EQ(ConnectionState, Connection::Wireless);
  EXPECT_EQ(Commands(), (std::vector<SentCommand>{{kReceiver, cmd::kLinkCheck},
                                                  {kReceiver, cmd::kWriteSensorSettings}}));
  EXPECT_EQ(Pauses(), (std::vector<int>{300, 880}));
}

TEST_F(MainWindowApplyTest, OnlyTheGroupTheMouseConfirmedCountsAsApplied) {
  Connect(Connection::Wireless);
  EditSensorGroup();
  EditButtonGroup();
  ASSERT_TRUE(Enabled(kApplyButton));

  Window().OnApply();  // on the Basic tab
  EXPECT_EQ(g_appliedSettings.preserved07, 0x5A);
  EXPECT_NE(g_appliedSettings.buttons[kSlotHidden].param1, 0x1234);
  EXPECT_TRUE(Enabled(kApplyButton));

  Tabs()->setCurrentIndex(kButtonMappingTab);
  Window().OnApply();
  EXPECT_EQ(g_appliedSettings, g_settings);
  EXPECT_FALSE(Enabled(kApplyButton));
}

TEST_F(MainWindowApplyTest, EditsThatDidNotReachTheMouseKeepApplyEnabled) {
  Connect(Connection::Wired);
  EditSensorGroup();
  const SettingsRecord before = g_appliedSettings;

  model_->OverrideStatus(cmd::kWriteSensorSettings, 0x04, 1);
  Window().OnApply();
  EXPECT_EQ(g_appliedSettings, before);
  EXPECT_TRUE(Enabled(kApplyButton));

  Tabs()->setCurrentIndex(kPairingTab);
  Window().OnApply();
  EXPECT_EQ(g_appliedSettings, before);
}

TEST_F(MainWindowApplyTest, ApplyWithoutAnyDeviceSendsNothingAndAppliesNothing) {
  Connect(Connection::NoDevice);
  EditSensorGroup();
  const SettingsRecord before = g_appliedSettings;

  Window().OnApply();

  EXPECT_TRUE(Commands().empty());
  EXPECT_EQ(g_appliedSettings, before);
}

TEST_F(MainWindowApplyTest, AfterPairingBesideTheCableTheWiredMouseIsFoundAgainFirst) {
  PlugReceiver();
  Connect(Connection::Wired);
  ASSERT_TRUE(OpenDevice(kVendorId, kReceiverProductId));  // as "Pair Dongle" leaves it
  g_receiverOpenedWhileWired = 1;

  Window().OnApply();

  EXPECT_EQ(Commands(), (std::vector<SentCommand>{{kWired, cmd::kWriteSensorSettings}}));
  EXPECT_EQ(g_receiverOpenedWhileWired, 0);

  ASSERT_TRUE(OpenDevice(kVendorId, kReceiverProductId));
  g_receiverOpenedWhileWired = 1;
  ClearRecords();
  Window().OnFactoryReset();
  EXPECT_EQ(Commands(), (std::vector<SentCommand>{{kWired, cmd::kFactoryReset}}));
  EXPECT_EQ(g_receiverOpenedWhileWired, 0);
}

struct ResetCase {
  const char* name;
  Connection connection;
  std::vector<SentCommand> commands;
  std::vector<int> pauses;
};

class FactoryResetTest : public MainWindowApplyTest,
                         public testing::WithParamInterface<ResetCase> {};

TEST_P(FactoryResetTest, ResetsWithThePauseOfTheConnectionAndLoadsTheDefaults) {
  Connect(GetParam().connection);
  EditSensorGroup();

  Window().OnFactoryReset();

  EXPECT_EQ(Commands(), GetParam().commands);
  EXPECT_EQ(Pauses(), GetParam().pauses);
  SettingsRecord defaults = g_settings;
  SetDefaultSettings(defaults);
  EXPECT_EQ(g_settings, defaults);
  EXPECT_EQ(g_appliedSettings, defaults);
  EXPECT_FALSE(Enabled(kApplyButton));
}

INSTANTIATE_TEST_SUITE_P(
    Connections, FactoryResetTest,
    testing::Values(ResetCase{"Wired", Connection::Wired, {{kWired, cmd::kFactoryReset}}, {800}},
                    ResetCase{"Wireless",
                              Connection::Wireless,
                              {{kReceiver, cmd::kLinkCheck}, {kReceiver, cmd::kFactoryReset}},
                              {300, 1080}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(MainWindowApplyTest, FactoryResetWhileNoDeviceKeepsTheShortPauseForADeviceFoundNow) {
  Connect(Connection::NoDevice);
  model_->Plug(kWired, true);

  Window().OnFactoryReset();

  EXPECT_EQ(Commands(), (std::vector<SentCommand>{{kWired, cmd::kFactoryReset}}));
  EXPECT_EQ(Pauses(), std::vector<int>{200});
}

TEST_F(MainWindowApplyTest, FailedFactoryResetLeavesRecordsAndPagesAlone) {
  Connect(Connection::Wired);
  EditSensorGroup();
  const SettingsRecord settings = g_settings;

  model_->OverrideStatus(cmd::kFactoryReset, 0x04, 1);
  Window().OnFactoryReset();

  EXPECT_EQ(g_settings, settings);
  EXPECT_TRUE(Enabled(kApplyButton));
}

}  // namespace
}  // namespace k5w
