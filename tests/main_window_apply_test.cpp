/*
 * Presses APPLY and Factory Reset on the main window in front of a simulated mouse and receiver,
 * then compares the commands sent, the pauses taken and the two global records. A test sets up the
 * model, calls Connect to start the window and drop the start-up traffic, edits g_settings,
 * triggers the action and lets it finish with Settle before checking. g_appliedSettings follows
 * what the mouse has confirmed, group by group, and with a device connected APPLY is lit while it
 * differs from g_settings. Refusals are status overrides that spoil one answer, so a repeated
 * action can succeed.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>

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
  // NoDevice plugs nothing in. The records are cleared last because Start sends commands to a
  // connected device, which would otherwise stand before those the test expects.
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
    // The record was changed without going through a page, so the button must be made to compare
    // the two records again.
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
  // In the order they were taken, so they line up with the commands: on the cable 110 follows the
  // block read and 500 the write, through the receiver 300 follows the link check, 400 the read
  // and 880 the write. A button map chunk adds a further 100 after its 500.
  std::vector<int> pauses;
};

class ApplyPerTabTest : public MainWindowApplyTest,
                        public testing::WithParamInterface<ApplyCase> {};

// Nothing is edited first: OnApply called directly sends the tab's group even when both records
// are equal. Surplus or reordered commands fail the test too.
TEST_P(ApplyPerTabTest, SendsTheGroupOfTheCurrentTabWithThePauseOfTheConnection) {
  Connect(GetParam().connection);
  Tabs()->setCurrentIndex(GetParam().tab);

  Window().OnApply();
  Settle();

  EXPECT_EQ(Commands(), GetParam().commands);
  EXPECT_EQ(Pauses(), GetParam().pauses);
}

// Advanced and Power share the general settings group, and the button map takes two commands.
// Pairing has no group to write, yet through the receiver its Apply still checks the link.
INSTANTIATE_TEST_SUITE_P(
    Tabs, ApplyPerTabTest,
    testing::Values(
        ApplyCase{"WiredBasic",
                  Connection::Wired,
                  kBasicTab,
                  {{kWired, cmd::kReadConfigBlock}, {kWired, cmd::kWriteSensorSettings}},
                  {110, 500}},
        ApplyCase{"WiredAdvanced",
                  Connection::Wired,
                  kAdvancedTab,
                  {{kWired, cmd::kReadConfigBlock}, {kWired, cmd::kWriteGeneralSettings}},
                  {110, 500}},
        ApplyCase{"WiredButtonMapping",
                  Connection::Wired,
                  kButtonMappingTab,
                  {{kWired, cmd::kReadConfigBlock},
                   {kWired, cmd::kWriteButtonMap},
                   {kWired, cmd::kWriteButtonMap}},
                  {110, 500, 100, 500, 100}},
        ApplyCase{"WiredPower",
                  Connection::Wired,
                  kPowerTab,
                  {{kWired, cmd::kReadConfigBlock}, {kWired, cmd::kWriteGeneralSettings}},
                  {110, 500}},
        ApplyCase{"WiredPairing", Connection::Wired, kPairingTab, {}, {}},
        ApplyCase{"WirelessBasic",
                  Connection::Wireless,
                  kBasicTab,
                  {{kReceiver, cmd::kLinkCheck},
                   {kReceiver, cmd::kReadConfigBlock},
                   {kReceiver, cmd::kWriteSensorSettings}},
                  {300, 400, 880}},
        ApplyCase{"WirelessPower",
                  Connection::Wireless,
                  kPowerTab,
                  {{kReceiver, cmd::kLinkCheck},
                   {kReceiver, cmd::kReadConfigBlock},
                   {kReceiver, cmd::kWriteGeneralSettings}},
                  {300, 400, 880}},
        ApplyCase{"WirelessPairing",
                  Connection::Wireless,
                  kPairingTab,
                  {{kReceiver, cmd::kLinkCheck}},
                  {300}},
        ApplyCase{"NothingConnected", Connection::NoDevice, kBasicTab, {}, {}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(MainWindowApplyTest, ApplyWhileNoDeviceFindsAReceiverPluggedSinceAndWritesThroughIt) {
  Connect(Connection::NoDevice);
  // Plugging in through the model alone gives the window no notice, so it is still in NoDevice
  // when Apply has to look for a device itself.
  model_->Plug(kReceiver, true);

  Window().OnApply();
  Settle();

  EXPECT_EQ(ConnectionState, Connection::Wireless);
  EXPECT_EQ(Commands(), (std::vector<SentCommand>{{kReceiver, cmd::kLinkCheck},
                                                  {kReceiver, cmd::kReadConfigBlock},
                                                  {kReceiver, cmd::kWriteSensorSettings}}));
  EXPECT_EQ(Pauses(), (std::vector<int>{300, 400, 880}));
}

// With both groups edited, Apply on the Basic tab takes over preserved07 but leaves param1 of the
// hidden slot unapplied, so the button stays lit. The second Apply, from the Button Mapping tab,
// closes the remaining difference and darkens it.
TEST_F(MainWindowApplyTest, OnlyTheGroupTheMouseConfirmedCountsAsApplied) {
  Connect(Connection::Wireless);
  EditSensorGroup();
  EditButtonGroup();
  ASSERT_TRUE(Enabled(kApplyButton));

  Window().OnApply();  // on the Basic tab
  Settle();
  EXPECT_EQ(g_appliedSettings.preserved07, 0x5A);
  EXPECT_NE(g_appliedSettings.buttons[kSlotHidden].param1, 0x1234);
  EXPECT_TRUE(Enabled(kApplyButton));

  Tabs()->setCurrentIndex(kButtonMappingTab);
  Window().OnApply();
  Settle();
  EXPECT_EQ(g_appliedSettings, g_settings);
  EXPECT_FALSE(Enabled(kApplyButton));
}

TEST_F(MainWindowApplyTest, EditsThatDidNotReachTheMouseKeepApplyEnabled) {
  Connect(Connection::Wired);
  EditSensorGroup();
  const SettingsRecord before = g_appliedSettings;

  model_->OverrideStatus(cmd::kWriteSensorSettings, 0x04, 1);
  Window().OnApply();
  Settle();
  EXPECT_EQ(g_appliedSettings, before);
  EXPECT_TRUE(Enabled(kApplyButton));

  // The single refusal is used up by now, so a write would be accepted. The Pairing tab sends
  // none, and the pending edit must not be counted as applied.
  Tabs()->setCurrentIndex(kPairingTab);
  Window().OnApply();
  Settle();
  EXPECT_EQ(g_appliedSettings, before);
}

// The mouse answers each chunk of the button map on its own: a refused first chunk leaves its
// four slots unapplied on the mouse and in the window, while the confirmed second one counts.
TEST_F(MainWindowApplyTest, ARefusedChunkOfTheButtonMapStaysUnapplied) {
  Connect(Connection::Wired);
  Tabs()->setCurrentIndex(kButtonMappingTab);
  const SettingsRecord before = g_appliedSettings;
  g_settings.buttons[kSlotMiddle].param1 = 0x1111;   // chunk 1
  g_settings.buttons[kSlotWheelUp].param1 = 0x2222;  // chunk 2
  RefreshApplyButton();
  // Parses the mouse's block afresh at each call, so it can be compared both after the refusal and
  // after the retry.
  auto held = [this] {
    SettingsRecord record;
    ParseBlock(model_->Mouse().block, record);
    return record;
  };

  model_->OverrideStatus(cmd::kWriteButtonMap, 0x04, 1);  // chunk 1 refused
  Window().OnApply();
  Settle();
  EXPECT_EQ(g_appliedSettings.buttons[kSlotMiddle], before.buttons[kSlotMiddle]);
  EXPECT_EQ(g_appliedSettings.buttons[kSlotWheelUp].param1, 0x2222);
  EXPECT_EQ(held().buttons, g_appliedSettings.buttons);
  EXPECT_TRUE(Enabled(kApplyButton));

  // The refusal covered one answer, so the same Apply now gets both chunks confirmed and the first
  // edit arrives.
  Window().OnApply();
  Settle();
  EXPECT_EQ(g_appliedSettings, g_settings);
  EXPECT_EQ(held().buttons, g_settings.buttons);
  EXPECT_FALSE(Enabled(kApplyButton));
}

// On the cable the polling list shows "1000Hz" and cannot be changed; the rate stored for the
// receiver survives every Apply, and each confirmed Apply leaves "APPLY" dark.
struct CableApplyCase {
  const char* name;
  int tab;
  int control;  // a check box of the tab's page
};

void PrintTo(const CableApplyCase& c, std::ostream* os) {
  *os << c.name;
}

class CableApplyTest : public MainWindowApplyTest,
                       public testing::WithParamInterface<CableApplyCase> {};

TEST_P(CableApplyTest, KeepsTheStoredWirelessRateAndDarkensApply) {
  constexpr uint8_t kStoredRate = 0x20 | kPollingRate2000;  // with a sensor power mode
  sim::MouseState mouse;
  SettingsRecord stored;
  ParseBlock(mouse.block, stored);
  // Just this byte of the simulated mouse's block is changed, and it must be in place before
  // Connect, whose start-up read fills g_settings from it.
  stored.pollingRate = kStoredRate;
  WriteRecordToBlock(stored, mouse.block);
  model_->SetMouse(mouse);
  Connect(Connection::Wired);
  Window().show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window()));
  QComboBox& pollingList = *Window().AdvancedPage().Combo(1061);
  EXPECT_EQ(pollingList.currentText(), "1000Hz");
  EXPECT_FALSE(pollingList.isEnabled());

  const CableApplyCase& c = GetParam();
  Tabs()->setCurrentIndex(c.tab);
  // Control numbers are unique within a page at most: 1028 is used on two tabs. The check box is
  // therefore looked up through the page of the case.
  auto* page = static_cast<CDialog*>(Tabs()->widget(c.tab));
  QTest::mouseClick(page->CheckBox(c.control), Qt::LeftButton);
  ASSERT_TRUE(Enabled(kApplyButton));
  Window().OnApply();
  Settle();

  EXPECT_FALSE(Enabled(kApplyButton));
  // Storing the "1000Hz" on display would overwrite the 2000 Hz rate and the power mode bits that
  // share its byte.
  EXPECT_EQ(g_settings.pollingRate, kStoredRate);
  EXPECT_EQ(g_appliedSettings, g_settings);
  SettingsRecord held;
  ParseBlock(model_->Mouse().block, held);
  EXPECT_EQ(held.pollingRate, kStoredRate);
  EXPECT_EQ(pollingList.currentText(), "1000Hz");
}

INSTANTIATE_TEST_SUITE_P(
    Tabs, CableApplyTest,
    testing::Values(CableApplyCase{"Basic", kBasicTab, 1064},                  // Angle Snapping
                    CableApplyCase{"Advanced", kAdvancedTab, 1028},            // Motion Sync
                    CableApplyCase{"ButtonMapping", kButtonMappingTab, 1028},  // left-handed
                    CableApplyCase{"Power", kPowerTab, 1029}),                 // deep sleep
    [](const auto& p) { return std::string(p.param.name); });

// The edit makes the two records differ beforehand, so copying g_settings over without a confirmed
// write would show up in the comparison.
TEST_F(MainWindowApplyTest, ApplyWithoutAnyDeviceSendsNothingAndAppliesNothing) {
  Connect(Connection::NoDevice);
  EditSensorGroup();
  const SettingsRecord before = g_appliedSettings;

  Window().OnApply();
  Settle();

  EXPECT_TRUE(Commands().empty());
  EXPECT_EQ(g_appliedSettings, before);
}

// Both units are plugged in and the window is on the cable, but the receiver is the device left
// open, as the flag records. Apply and Factory Reset must each reopen the wired mouse first, or
// their commands would go to the receiver. The state is set up again for the second half.
TEST_F(MainWindowApplyTest, AfterPairingBesideTheCableTheWiredMouseIsFoundAgainFirst) {
  PlugReceiver();
  Connect(Connection::Wired);
  ASSERT_TRUE(OpenDevice(kVendorId, kReceiverProductId));  // as "Pair Dongle" leaves it
  g_receiverOpenedWhileWired = 1;

  Window().OnApply();
  Settle();

  EXPECT_EQ(Commands(), (std::vector<SentCommand>{{kWired, cmd::kReadConfigBlock},
                                                  {kWired, cmd::kWriteSensorSettings}}));
  EXPECT_EQ(g_receiverOpenedWhileWired, 0);

  ASSERT_TRUE(OpenDevice(kVendorId, kReceiverProductId));
  g_receiverOpenedWhileWired = 1;
  ClearRecords();
  Window().OnFactoryReset();
  Settle();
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
  Settle();

  EXPECT_EQ(Commands(), GetParam().commands);
  EXPECT_EQ(Pauses(), GetParam().pauses);
  // The expected record starts as a copy of g_settings, so fields that SetDefaultSettings leaves
  // alone compare equal and the check bears on those it sets.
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

// The pause follows the state before the search: 200 for NoDevice, although the reset then goes to
// a wired mouse, where a reset begun on the cable waits 800.
TEST_F(MainWindowApplyTest, FactoryResetWhileNoDeviceKeepsTheShortPauseForADeviceFoundNow) {
  Connect(Connection::NoDevice);
  model_->Plug(kWired, true);

  Window().OnFactoryReset();
  Settle();

  EXPECT_EQ(Commands(), (std::vector<SentCommand>{{kWired, cmd::kFactoryReset}}));
  EXPECT_EQ(Pauses(), std::vector<int>{200});
}

// A refused reset must not load the defaults, or the user's unapplied edit would be lost while the
// mouse kept its settings.
TEST_F(MainWindowApplyTest, FailedFactoryResetLeavesRecordsAndPagesAlone) {
  Connect(Connection::Wired);
  EditSensorGroup();
  const SettingsRecord settings = g_settings;

  model_->OverrideStatus(cmd::kFactoryReset, 0x04, 1);
  Window().OnFactoryReset();
  Settle();

  EXPECT_EQ(g_settings, settings);
  EXPECT_TRUE(Enabled(kApplyButton));
}

}  // namespace
}  // namespace k5w
