/*
 * Plugs simulated units in and out, makes chosen steps fail, and checks which device the window
 * talks to and what it shows. The model's firmware, battery and faults are set before Start or
 * Plug, since the refresh these trigger reads them. The fixture's Plug and Unplug also let the
 * window react, while model_->Plug alone leaves it uninformed. ClearRecords cuts a test into
 * steps, so later comparisons see just the commands and pauses since then. With both units present
 * the cable is preferred, and the receiver is opened briefly for its version.
 */
#include <gtest/gtest.h>

#include "comma_locale.h"
#include "commands.h"
#include "main_window_fixture.h"
#include "qt_print.h"
#include "transport.h"

namespace k5w {
namespace {

using sim::Behind;
using sim::TransferOp;
using sim::Unit;
using test::SentCommand;
namespace cmd = command_code;

constexpr Unit kWired = Unit::WiredMouse;
constexpr Unit kReceiver = Unit::Receiver;

class MainWindowConnectionTest : public test::MainWindowFixture {
 protected:
  // The whole state is read, one field changed and the state written back, so values set earlier,
  // such as the battery level, survive. The word's four hex digits become the version: 0x1234 is
  // shown as "12.34".
  void SetMouseFirmware(uint16_t word) {
    sim::MouseState mouse = model_->Mouse();
    mouse.firmware = word;
    model_->SetMouse(mouse);
  }
  void SetBattery(uint8_t level) {
    sim::MouseState mouse = model_->Mouse();
    mouse.battery = level;
    model_->SetMouse(mouse);
  }
  void SetDongleFirmware(uint16_t word) {
    sim::ReceiverState receiver = model_->Receiver();
    receiver.firmware = word;
    model_->SetReceiver(receiver);
  }
  // Every control the window enables and disables with the device is in the given state.
  void ExpectDeviceControlsEnabled(bool enabled) {
    // APPLY is left out because it also needs an unapplied edit: right after a successful start it
    // is dark while these controls are enabled.
    EXPECT_EQ(Enabled(kFactoryResetButton), enabled);
    EXPECT_EQ(Window().ButtonMappingPage().Control(1039)->isEnabled(), enabled);
    EXPECT_EQ(Window().PowerPage().Control(1017)->isEnabled(), enabled);
  }
};

TEST_F(MainWindowConnectionTest, BothDevicesAtStartUpTalkToTheCableAndShowTheReceiversVersion) {
  PlugWired();
  PlugReceiver();
  Start();

  EXPECT_EQ(ConnectionState, Connection::Wired);
  EXPECT_EQ(Text(kConnectionLabel), "Wired");
  EXPECT_EQ(Text(kMouseVersionLabel), "1.03");
  EXPECT_EQ(Text(kBatteryLabel), "Charging");
  EXPECT_EQ(Text(kDongleVersionLabel), "1.05");
  EXPECT_TRUE(PairDongle()->isEnabled());
  ExpectDeviceControlsEnabled(true);
  EXPECT_FALSE(Enabled(kApplyButton));
  // The cable is read in full first, and then the receiver is asked for its version. The pauses
  // below match one to one: 150, 300 and 110 for the mouse, 300 and 150 for the receiver.
  const std::vector<SentCommand> expected = {{kWired, cmd::kGetMouseInfo},
                                             {kWired, cmd::kGetBatteryLevel},
                                             {kWired, cmd::kReadConfigBlock},
                                             {kReceiver, cmd::kLinkCheck},
                                             {kReceiver, cmd::kGetDongleInfo}};
  EXPECT_EQ(Commands(), expected);
  EXPECT_EQ(Pauses(), (std::vector<int>{150, 300, 110, 300, 150}));

  // The wired mouse is the open device again.
  ClearRecords();
  // The receiver was opened last, so without a return to the cable these commands would reach the
  // wrong unit.
  Window().OnApply();
  Settle();
  EXPECT_EQ(Commands(), (std::vector<SentCommand>{{kWired, cmd::kReadConfigBlock},
                                                  {kWired, cmd::kWriteSensorSettings}}));
}

TEST_F(MainWindowConnectionTest, VersionsKeepTheirPointUnderACommaDecimalLocale) {
  // Must stay in scope through Start, where the labels get their text. Formatting by the locale
  // would give "1,03".
  const test::CommaDecimalLocale locale;
  ASSERT_TRUE(locale.Active()) << "no comma-decimal locale; scripts/install-deps.sh makes one";
  SetMouseFirmware(0x1234);
  PlugWired();
  PlugReceiver();
  Start();

  EXPECT_EQ(Text(kSoftwareVersionLabel), "1.03");
  EXPECT_EQ(Text(kMouseVersionLabel), "12.34");
  EXPECT_EQ(Text(kDongleVersionLabel), "1.05");
}

// Each of the four reads is led by a link check with its pause of 300. The reads themselves are
// followed by 150 for the receiver's version, 350 for the mouse's version, 350 for the battery and
// 400 for the settings block.
TEST_F(MainWindowConnectionTest, ReceiverAloneAtStartUpReadsEverythingThroughIt) {
  PlugReceiver();
  Start();

  EXPECT_EQ(ConnectionState, Connection::Wireless);
  EXPECT_EQ(Window().MouseLink(), kMouseLinkOurs);
  EXPECT_EQ(Text(kConnectionLabel), "Wireless");
  EXPECT_EQ(Text(kMouseVersionLabel), "1.03");
  EXPECT_EQ(Text(kDongleVersionLabel), "1.05");
  EXPECT_EQ(Text(kBatteryLabel), "85%");
  ExpectDeviceControlsEnabled(true);
  EXPECT_EQ(Tabs()->currentIndex(), kBasicTab);
  // Four link checks and the reads' settle times.
  EXPECT_EQ(Pauses(), (std::vector<int>{300, 150, 300, 350, 300, 350, 300, 400}));
  EXPECT_EQ(ListenerThreadCount(), 1);
}

TEST_F(MainWindowConnectionTest, NothingAtStartUpDisablesTheDeviceControls) {
  Start();

  EXPECT_EQ(ConnectionState, Connection::NoDevice);
  EXPECT_EQ(Text(kConnectionLabel), "N/A");
  ExpectDeviceControlsEnabled(false);
  EXPECT_FALSE(Enabled(kApplyButton));
  EXPECT_FALSE(PairDongle()->isEnabled());
  EXPECT_TRUE(Commands().empty());
}

// Where the refresh through the receiver fails decides whether the user is offered pairing.
struct MouseOffCase {
  const char* name;
  // Applied after plugging in and before Start, so it strikes the start-up refresh.
  void (*fault)(sim::SimModel& model);
  bool pairingPage;
};

class MouseOffTest : public MainWindowConnectionTest,
                     public testing::WithParamInterface<MouseOffCase> {};

// A mouse that fails before its version is read may need pairing, so that page is brought up. If
// the first link check finds nothing, or the version was read and the battery fails, the window
// stays on Basic with the Pairing page hidden.
TEST_P(MouseOffTest, RefreshFailsAndOnlyAMouseThatDoesNotAnswerBringsThePairingPage) {
  PlugReceiver();
  GetParam().fault(*model_);
  Start();

  EXPECT_EQ(ConnectionState, Connection::NoDevice);
  EXPECT_EQ(Text(kConnectionLabel), "N/A");
  ExpectDeviceControlsEnabled(false);
  EXPECT_EQ(Tabs()->currentIndex(), GetParam().pairingPage ? kPairingTab : kBasicTab);
  // The window has not been shown, so visibility is asked relative to the tab control.
  EXPECT_EQ(Window().PairingPage().isVisibleTo(Tabs()), GetParam().pairingPage);
}

INSTANTIATE_TEST_SUITE_P(
    FailingStep, MouseOffTest,
    testing::Values(
        MouseOffCase{"MouseInfo",
                     [](sim::SimModel& m) { m.OverrideStatus(cmd::kGetMouseInfo, 0x11, 1); }, true},
        // The second link check: LinkCheck and LinkCheckAlt are the third and fourth writes.
        MouseOffCase{"LinkCheckBeforeMouseInfo",
                     [](sim::SimModel& m) {
                       // The third SetFeature is the first to fail and two fail in a row, which
                       // leaves the first link check and the version read of the receiver intact.
                       m.FailTransfer(TransferOp::SetFeature, 3, hid_error::kGenFailure, 2);
                     },
                     true},
        MouseOffCase{"FirstLinkCheck", [](sim::SimModel& m) { m.SetBehind(Behind::None); }, false},
        MouseOffCase{"Battery",
                     [](sim::SimModel& m) { m.OverrideStatus(cmd::kGetBatteryLevel, 0x11, 1); },
                     false}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(MainWindowConnectionTest, MovingTheMouseThroughTheReceiverReconnectsOnce) {
  PlugReceiver();
  model_->OverrideStatus(cmd::kGetMouseInfo, 0x11, 2);  // at start-up and at the first movement
  Start();
  ASSERT_EQ(Tabs()->currentIndex(), kPairingTab);
  const std::string receiverName = InterfaceNames(kReceiver).front();

  ClearRecords();
  Window().OnRawInput(receiverName);
  EXPECT_EQ(Commands(), (std::vector<SentCommand>{{kReceiver, cmd::kLinkCheck},
                                                  {kReceiver, cmd::kGetMouseInfo}}));
  // The mouse did not answer; later movements try nothing until a link report.
  ClearRecords();
  // Both overridden answers are spent, so another attempt would succeed. The empty command list
  // shows that none was made.
  Window().OnRawInput(receiverName);
  EXPECT_TRUE(Commands().empty());
  EXPECT_EQ(ConnectionState, Connection::NoDevice);
}

TEST_F(MainWindowConnectionTest, MovementOfTheMouseBehindTheReceiverReachesTheWindow) {
  PlugReceiver();
  // One refusal spoils the start-up refresh and leaves the mouse able to answer the reconnect.
  model_->OverrideStatus(cmd::kGetMouseInfo, 0x11, 1);
  Start();
  ASSERT_EQ(ConnectionState, Connection::NoDevice);

  // The raw input of another mouse starts nothing, even when its sequence number reads like
  // the receiver's product ID.
  Window().OnRawInput("/sys/devices/virtual/input/0003:046D:C077." + g_receiverPidText +
                      "/hidraw/hidraw9");
  EXPECT_EQ(ConnectionState, Connection::NoDevice);

  model_->SendMouseMotion(kReceiver, 3, 1);
  // The motion travels from the model to the window as an event, so the result has to be waited
  // for.
  ASSERT_TRUE(WaitUntil([this] { return Text(kConnectionLabel) == "Wireless"; }));
  EXPECT_EQ(ConnectionState, Connection::Wireless);
  EXPECT_EQ(Tabs()->currentIndex(), kBasicTab);
  ExpectDeviceControlsEnabled(true);
  EXPECT_FALSE(Enabled(kApplyButton));
}

// The receiver answers but reports a mouse of another kind. The window treats that as NoDevice,
// without offering the Pairing page or showing a version.
TEST_F(MainWindowConnectionTest, ForeignMouseBehindTheReceiverLocksEverything) {
  model_->SetBehind(Behind::ForeignMouse);
  PlugReceiver();
  Start();

  EXPECT_EQ(Window().MouseLink(), kMouseLinkForeign);
  EXPECT_EQ(ConnectionState, Connection::NoDevice);
  ExpectDeviceControlsEnabled(false);
  EXPECT_EQ(Tabs()->currentIndex(), kBasicTab);
  EXPECT_EQ(Text(kMouseVersionLabel), "");

  // No reconnect is tried for a foreign mouse.
  ClearRecords();
  Window().OnRawInput(InterfaceNames(kReceiver).front());
  EXPECT_TRUE(Commands().empty());
}

// The receiver was already present, so the switch needs no arrival notice. Mouse version and
// battery are read anew through it, and the battery text changes from "Charging" to a level.
TEST_F(MainWindowConnectionTest, PullingTheCableSwitchesToTheReceiverAtOnce) {
  PlugWired();
  PlugReceiver();
  Start();
  ClearRecords();

  Unplug(kWired);

  EXPECT_EQ(ConnectionState, Connection::Wireless);
  EXPECT_EQ(Text(kConnectionLabel), "Wireless");
  EXPECT_EQ(Text(kBatteryLabel), "85%");
  EXPECT_EQ(Text(kMouseVersionLabel), "1.03");
  ExpectDeviceControlsEnabled(true);
  // No settling wait: the refresh through the receiver starts with its link check.
  EXPECT_EQ(Pauses(), (std::vector<int>{300, 150, 300, 350, 300, 350, 300, 400}));
  for (const SentCommand& command : Commands()) EXPECT_EQ(command.unit, kReceiver);
}

TEST_F(MainWindowConnectionTest, PullingTheCableWithoutReceiverLeavesNoDevice) {
  PlugWired();
  Start();

  Unplug(kWired);

  EXPECT_EQ(ConnectionState, Connection::NoDevice);
  EXPECT_EQ(Text(kConnectionLabel), "N/A");
  EXPECT_EQ(Text(kMouseVersionLabel), "");
  EXPECT_EQ(Text(kBatteryLabel), "");
  ExpectDeviceControlsEnabled(false);
}

// The cable remains the connection, so its labels stay and nothing is read again. The listener
// also stays active, unlike when the receiver carried the connection.
TEST_F(MainWindowConnectionTest, PullingTheReceiverDuringAWiredConnectionClearsOnlyItsVersion) {
  PlugWired();
  PlugReceiver();
  Start();
  ClearRecords();

  Unplug(kReceiver);

  EXPECT_EQ(ConnectionState, Connection::Wired);
  EXPECT_EQ(Text(kDongleVersionLabel), "");
  EXPECT_EQ(Text(kSignalLevelLabel), "");
  EXPECT_EQ(Text(kConnectionLabel), "Wired");
  EXPECT_EQ(Text(kMouseVersionLabel), "1.03");
  EXPECT_EQ(Text(kBatteryLabel), "Charging");
  EXPECT_FALSE(PairDongle()->isEnabled());
  EXPECT_EQ(g_receiverPresent, 0);
  EXPECT_EQ(g_listenerActive, 1);
  ExpectDeviceControlsEnabled(true);
  EXPECT_TRUE(Commands().empty());
}

// The receiver was the path to the mouse, so losing it also resets the mouse link to unknown and
// stops the listener.
TEST_F(MainWindowConnectionTest, PullingTheReceiverOfAWirelessConnectionClearsTheInfoArea) {
  PlugReceiver();
  Start();

  Unplug(kReceiver);

  EXPECT_EQ(ConnectionState, Connection::NoDevice);
  EXPECT_EQ(Window().MouseLink(), kMouseLinkUnknown);
  EXPECT_EQ(g_listenerActive, 0);
  EXPECT_EQ(Text(kConnectionLabel), "N/A");
  for (int id : {kDongleVersionLabel, kMouseVersionLabel, kBatteryLabel}) EXPECT_EQ(Text(id), "");
  EXPECT_FALSE(PairDongle()->isEnabled());
  ExpectDeviceControlsEnabled(false);
}

TEST_F(MainWindowConnectionTest, ReceiverArrivingWhileNothingIsConnectedIsReadAfterSettling) {
  Start();
  ClearRecords();

  Plug(kReceiver);

  EXPECT_EQ(ConnectionState, Connection::Wireless);
  EXPECT_EQ(Text(kConnectionLabel), "Wireless");
  ASSERT_FALSE(Pauses().empty());
  // The wait for the new device to settle comes before the first command. The pauses after it
  // belong to the refresh.
  EXPECT_EQ(Pauses().front(), 1100);
  EXPECT_TRUE(PairDongle()->isEnabled());
  ExpectDeviceControlsEnabled(true);
}

TEST_F(MainWindowConnectionTest, CableArrivingDuringAWirelessConnectionTakesOver) {
  PlugReceiver();
  Start();
  ClearRecords();

  Plug(kWired);

  EXPECT_EQ(ConnectionState, Connection::Wired);
  EXPECT_EQ(Text(kConnectionLabel), "Wired");
  EXPECT_EQ(Text(kBatteryLabel), "Charging");
  // 1100 lets the cable settle, 150, 300 and 110 follow the three reads of the mouse, and 300 and
  // 150 the version read of the receiver.
  EXPECT_EQ(Pauses(), (std::vector<int>{1100, 150, 300, 110, 300, 150}));
  ClearRecords();
  Window().OnApply();
  Settle();
  EXPECT_EQ(Commands(), (std::vector<SentCommand>{{kWired, cmd::kReadConfigBlock},
                                                  {kWired, cmd::kWriteSensorSettings}}));
}

// The arrival alone moves ConnectionState to Wired, while the label stays at "N/A" because nothing
// could be read. Pulling the cable resets the state, so the next arrival is handled in full.
TEST_F(MainWindowConnectionTest, WiredArrivalWhoseOpenFailsStaysWiredUntilTheCableIsPulled) {
  Start();
  model_->FailOpen(kWired, hid_error::kAccessDenied);

  Plug(kWired);
  EXPECT_EQ(Text(kConnectionLabel), "N/A");
  EXPECT_EQ(ConnectionState, Connection::Wired);

  // Further arrivals of the cable are ignored, even once it could be opened.
  model_->ClearFaults();
  ClearRecords();
  // Repeats the arrival notice without touching the model, where the cable is still plugged in.
  Notify(DeviceChange::Arrival, InterfaceNames(kWired));
  EXPECT_TRUE(Commands().empty());
  EXPECT_EQ(Text(kConnectionLabel), "N/A");

  Unplug(kWired);
  Plug(kWired);
  EXPECT_EQ(Text(kConnectionLabel), "Wired");
  ExpectDeviceControlsEnabled(true);
}

// Firmware words as the info area shows them, by the way the receiver's version was read.
struct DongleVersionCase {
  const char* name;
  uint16_t word;
  bool wired;
  const char* shown;
};

class DongleVersionTest : public MainWindowConnectionTest,
                          public testing::WithParamInterface<DongleVersionCase> {};

TEST_P(DongleVersionTest, ReceiverVersionIsShownByTheRuleOfTheConnection) {
  SetDongleFirmware(GetParam().word);
  if (GetParam().wired) PlugWired();
  PlugReceiver();
  Start();
  EXPECT_EQ(Text(kDongleVersionLabel), GetParam().shown);
}

// Through the receiver alone, 0x0199 is shown and 0x0200 leaves the label empty. With the cable
// present the same 0x0200 appears as "2.00", so the limit belongs to the wireless path.
INSTANTIATE_TEST_SUITE_P(Words, DongleVersionTest,
                         testing::Values(DongleVersionCase{"Wireless0105", 0x0105, false, "1.05"},
                                         DongleVersionCase{"Wireless0199", 0x0199, false, "1.99"},
                                         DongleVersionCase{"Wireless0200", 0x0200, false, ""},
                                         DongleVersionCase{"Wired0200", 0x0200, true, "2.00"}),
                         [](const auto& p) { return std::string(p.param.name); });

// A receiver that arrives later follows the same rule as one found beside the cable at start-up.
TEST_F(MainWindowConnectionTest, ReceiverArrivingBesideTheCableShowsItsVersionWithoutLimit) {
  SetDongleFirmware(0x0200);
  PlugWired();
  Start();
  ClearRecords();

  Plug(kReceiver);

  EXPECT_EQ(Text(kDongleVersionLabel), "2.00");
  EXPECT_TRUE(PairDongle()->isEnabled());
  EXPECT_EQ(ConnectionState, Connection::Wired);
  // Then the cable is the open device again.
  ClearRecords();
  Window().OnApply();
  Settle();
  EXPECT_EQ(Commands(), (std::vector<SentCommand>{{kWired, cmd::kReadConfigBlock},
                                                  {kWired, cmd::kWriteSensorSettings}}));
}

// The hex digits are read as a decimal number of hundredths: 0103 gives 103 and "1.03". In 010A
// reading ends at the A, which leaves 010, so 10 hundredths and "0.10".
TEST_F(MainWindowConnectionTest, MouseVersionWithALetterDigitStopsAtTheLetter) {
  SetMouseFirmware(0x010A);
  PlugWired();
  Start();
  EXPECT_EQ(Text(kMouseVersionLabel), "0.10");
}

struct BatteryCase {
  const char* name;
  bool wired;
  uint8_t level;
  const char* shown;
};

class BatteryTextTest : public MainWindowConnectionTest,
                        public testing::WithParamInterface<BatteryCase> {};

// On the cable a level below 100 reads "Charging" and 100 reads "100%". Through the receiver the
// number itself is shown, capped at 100, so 120 becomes "100%". Exactly one unit is plugged in,
// which fixes the path.
TEST_P(BatteryTextTest, BatteryLevelIsShownByTheRuleOfTheConnection) {
  SetBattery(GetParam().level);
  if (GetParam().wired) {
    PlugWired();
  } else {
    PlugReceiver();
  }
  Start();
  EXPECT_EQ(Text(kBatteryLabel), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Levels, BatteryTextTest,
                         testing::Values(BatteryCase{"Wired99", true, 99, "Charging"},
                                         BatteryCase{"Wired100", true, 100, "100%"},
                                         BatteryCase{"Wireless85", false, 85, "85%"},
                                         BatteryCase{"Wireless120", false, 120, "100%"}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(MainWindowConnectionTest, NoticesCountOnlyForTheBusVendorAndProductOfTheHidDevice) {
  Start();
  // The mouse is really there, so a name accepted by mistake would connect to it and fail the
  // test. Without it every name would leave NoDevice.
  model_->Plug(kWired, true);
  const std::string ids = g_vendorIdText + ":" + g_wiredPidText;

  // Names of other devices that hold the mouse's IDs elsewhere: not our mouse.
  for (const std::string& name : {
           "/sys/devices/x/" + ids + ".0002/hidraw/hidraw0",       // no bus
           "/sys/devices/x/0005:" + ids + ".0002/hidraw/hidraw0",  // Bluetooth
           "/sys/devices/x/0003:FFFF:" + g_wiredPidText + ".0002/hidraw/hidraw0",
           "/sys/devices/x/0003:FFFF:" + g_vendorIdText + "." + g_wiredPidText + "/hidraw/hidraw0",
           "/sys/devices/x/0003:" + ids + ".0002/0003:FFFF:0009.0003/hidraw/hidraw0",
       }) {
    // What counts is the directory directly above "hidraw", with bus 0003 (USB), vendor and
    // product in their places. In the last name a parent directory matches, but the nearest one is
    // 0003:FFFF:0009 and is refused.
    Window().OnDeviceChange(DeviceChange::Arrival, name);
    Settle();
    EXPECT_EQ(ConnectionState, Connection::NoDevice) << name;
  }
  EXPECT_TRUE(Commands().empty());

  Window().OnDeviceChange(DeviceChange::Arrival,
                          "/sys/devices/x/0003:" + ids + ".0002/hidraw/hidraw0");
  Settle();
  EXPECT_EQ(ConnectionState, Connection::Wired);
  EXPECT_EQ(Text(kConnectionLabel), "Wired");
}

TEST_F(MainWindowConnectionTest, AReceiverNumberedLikeTheMousesProductIdIsTakenForTheReceiver) {
  Start();
  // The kernel's sequence number of the receiver's HID device reads like the mouse's product ID.
  for (const std::string& name : InterfaceNames(kReceiver)) {
    // Guards the premise: without this clash of numbers the test would pass and prove nothing.
    ASSERT_NE(name.find("." + g_wiredPidText + "/"), std::string::npos) << name;
  }

  Plug(kReceiver);

  EXPECT_EQ(ConnectionState, Connection::Wireless);
  EXPECT_EQ(Text(kConnectionLabel), "Wireless");
  EXPECT_EQ(g_receiverPresent, 1);
  for (const SentCommand& command : Commands()) EXPECT_EQ(command.unit, kReceiver);
  // Later arrivals of the mouse are still recognised.
  Plug(kWired);
  EXPECT_EQ(ConnectionState, Connection::Wired);
  EXPECT_EQ(Text(kConnectionLabel), "Wired");
}

}  // namespace
}  // namespace k5w
