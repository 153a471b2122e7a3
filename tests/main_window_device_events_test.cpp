/*
 * Feeds device reports to the main window and checks the labels, settings records and connection
 * state that result. A report travels one of two ways: sent through the simulated device, it is
 * read by the listener thread and handed over, so the test has to poll with WaitUntil; passed
 * straight to HandleDeviceEvent, it needs only a Settle before the results are read.
 * ConnectionState, g_settings, g_appliedSettings and g_listenerActive are globals shared with the
 * window, so they are compared once its sequences have ended. The last test leaves the window out
 * and joins the listener to an event pump and a sequence queue of its own.
 */
#include <gtest/gtest.h>

#include <QComboBox>

#include <atomic>

#include "commands.h"
#include "device_event_pump.h"
#include "device_ids.h"
#include "device_sequences.h"
#include "main_window_fixture.h"
#include "page_input.h"
#include "qt_print.h"
#include "settings_record.h"

namespace k5w {
namespace {

using sim::Unit;
namespace cmd = command_code;

// The value goes in low byte first: 0x1234 ends up as 0x34 in the third byte and 0x12 in the
// fourth.
DeviceEvent Event(uint8_t code, uint8_t argument, uint16_t value = 0) {
  DeviceEvent event;
  event.bytes = {code, argument, static_cast<uint8_t>(value & 0xFF),
                 static_cast<uint8_t>(value >> 8)};
  return event;
}

class MainWindowDeviceEventsTest : public test::MainWindowFixture {
 protected:
  // Units are plugged in before the window exists, so its start-up finds them without any notice.
  // NoDevice plugs in nothing. A failed assertion here leaves only this helper, and the calling
  // test carries on.
  void Connect(Connection connection) {
    if (connection == Connection::Wired) PlugWired();
    if (connection == Connection::Wireless) PlugReceiver();
    Start();
    ASSERT_EQ(ConnectionState, connection);
  }
  QComboBox* PollingList() { return Window().AdvancedPage().Combo(1061); }
  // The link report of a receiver that lost the mouse, handled.
  void LoseLink() {
    Window().HandleDeviceEvent(Event(event_code::kLink, 0xF0));
    Settle();
  }
};

TEST_F(MainWindowDeviceEventsTest, ReportsFromTheDeviceReachTheWindowThroughTheListener) {
  Connect(Connection::Wireless);

  // 150 lies above the range of a percentage and must show as 100%, while 42 shows unchanged.
  model_->SendEvent(Unit::Receiver, event_code::kBattery, 150);
  EXPECT_TRUE(WaitUntil([this] { return Text(kBatteryLabel) == "100%"; }));
  model_->SendEvent(Unit::Receiver, event_code::kBattery, 42);
  EXPECT_TRUE(WaitUntil([this] { return Text(kBatteryLabel) == "42%"; }));
}

TEST_F(MainWindowDeviceEventsTest, BatteryReportOnTheCableReadsChargingBelowFull) {
  sim::MouseState mouse = model_->Mouse();
  // Starting at 100 makes the label read "100%" first, so the later "Charging" can only come from
  // the report.
  mouse.battery = 100;
  model_->SetMouse(mouse);
  Connect(Connection::Wired);
  ASSERT_EQ(Text(kBatteryLabel), "100%");

  model_->SendEvent(Unit::WiredMouse, event_code::kBattery, 80);
  EXPECT_TRUE(WaitUntil([this] { return Text(kBatteryLabel) == "Charging"; }));
  Window().HandleDeviceEvent(Event(event_code::kBattery, 100));
  Settle();
  EXPECT_EQ(Text(kBatteryLabel), "100%");
}

// A polling-rate report by connection: the entry it selects and the code both records store.
struct PollingCase {
  const char* name;
  Connection connection;
  uint8_t argument;
  int listIndex;     // -1: the report changes nothing
  // The wired rows hold an unused 0, because the test returns before comparing it. Wireless5 shows
  // that the stored code can differ from the reported one: 5 selects entry 2 and is stored as 2.
  uint8_t rateCode;  // stored in both records
};

class PollingRateReportTest : public MainWindowDeviceEventsTest,
                              public testing::WithParamInterface<PollingCase> {};

TEST_P(PollingRateReportTest, SelectsTheEntryAndStoresTheCodeInBothRecords) {
  Connect(GetParam().connection);
  // The extra bit 0x10 shows that a report replaces the whole byte: after a report of 4 the
  // records must hold 4, not 0x14.
  g_settings.pollingRate = g_appliedSettings.pollingRate = 0x10 | kPollingRate1000;
  // Entry 0 is expected by no wireless row, so a report that selects nothing cannot pass there.
  PollingList()->setCurrentIndex(0);
  const SettingsRecord before = g_settings;

  Window().HandleDeviceEvent(Event(event_code::kPollingRate, GetParam().argument));
  Settle();

  if (GetParam().listIndex < 0) {
    EXPECT_EQ(PollingList()->currentIndex(), 0);
    EXPECT_EQ(g_settings, before);
    EXPECT_EQ(g_appliedSettings.pollingRate, before.pollingRate);
    return;
  }
  EXPECT_EQ(PollingList()->currentIndex(), GetParam().listIndex);
  EXPECT_EQ(g_settings.pollingRate, GetParam().rateCode);
  EXPECT_EQ(g_appliedSettings.pollingRate, GetParam().rateCode);
  // Both records took the new code, so the report leaves no edit waiting to be applied.
  EXPECT_FALSE(Enabled(kApplyButton));
}

INSTANTIATE_TEST_SUITE_P(Reports, PollingRateReportTest,
                         // On the cable the list shows its fixed rate, and the records keep
                         // the stored wireless rate whatever the mouse reports.
                         testing::Values(PollingCase{"Wired8", Connection::Wired, 8, -1, 0},
                                         PollingCase{"Wired4", Connection::Wired, 4, -1, 0},
                                         PollingCase{"Wired2", Connection::Wired, 2, -1, 0},
                                         PollingCase{"Wired5", Connection::Wired, 5, -1, 0},
                                         PollingCase{"Wireless4", Connection::Wireless, 4, 1, 4},
                                         PollingCase{"Wireless2", Connection::Wireless, 2, 2, 2},
                                         PollingCase{"Wireless5", Connection::Wireless, 5, 2, 2}),
                         [](const auto& p) { return std::string(p.param.name); });

// The cable's list shows its fixed rate, so an unapplied edit of the wireless rate could be
// neither seen nor undone there: plugging the cable takes the stored rate. Whatever the mouse
// reports on the cable, an Apply of the Advanced page writes the stored rate back unchanged.
TEST_F(MainWindowDeviceEventsTest, OnTheCableTheStoredWirelessRateStays) {
  sim::MouseState mouse = model_->Mouse();
  SettingsRecord held;
  ParseBlock(mouse.block, held);
  // Only the bits under the mask change; the rest of the byte keeps what the mouse had stored.
  held.pollingRate =
      static_cast<uint8_t>((held.pollingRate & ~kPollingRateMask) | kPollingRate2000);
  WriteRecordToBlock(held, mouse.block);
  // The mouse must hold the 2000 rate before the window starts, since that is when the window
  // reads it.
  model_->SetMouse(mouse);
  Connect(Connection::Wireless);
  Tabs()->setCurrentIndex(kAdvancedTab);
  test::Pick(*PollingList(), 2);  // 4000Hz
  ASSERT_TRUE(Enabled(kApplyButton));

  // The cable joins a receiver that stays plugged in, with the 4000Hz choice still unapplied.
  Plug(sim::Unit::WiredMouse);
  EXPECT_EQ(PollingList()->currentText(), "1000Hz");
  EXPECT_EQ(g_settings.pollingRate, held.pollingRate);
  Window().HandleDeviceEvent(Event(event_code::kPollingRate, kPollingRate1000));
  Settle();
  EXPECT_EQ(g_settings.pollingRate, held.pollingRate);
  EXPECT_EQ(g_appliedSettings.pollingRate, held.pollingRate);
  // An edit of another field gives Apply something to write, while the rate itself is left alone.
  test::Retype(*Window().AdvancedPage().Edit(1070), "12");  // the middle button's filter
  Window().OnApply();
  Settle();

  SettingsRecord after;
  // Parsing the mouse's own block checks what was really written, not just what the window's
  // records say.
  ParseBlock(model_->Mouse().block, after);
  EXPECT_EQ(after.pollingRate, held.pollingRate);
}

TEST_F(MainWindowDeviceEventsTest, PollingRateAndBatteryReportsWaitForOurMouse) {
  model_->SetBehind(sim::Behind::ForeignMouse);
  PlugReceiver();
  Start();
  ASSERT_EQ(Window().MouseLink(), kMouseLinkForeign);
  const SettingsRecord before = g_settings;
  // Drops the start-up traffic, so the empty command list below speaks for the two reports alone.
  ClearRecords();

  Window().HandleDeviceEvent(Event(event_code::kPollingRate, 8));
  Settle();
  Window().HandleDeviceEvent(Event(event_code::kBattery, 50));
  Settle();

  EXPECT_EQ(g_settings, before);
  EXPECT_EQ(Text(kBatteryLabel), "");
  EXPECT_TRUE(Commands().empty());
}

TEST_F(MainWindowDeviceEventsTest, LostLinkDropsTheWirelessConnectionButKeepsTheReceiverVersion) {
  Connect(Connection::Wireless);

  LoseLink();

  EXPECT_EQ(ConnectionState, Connection::NoDevice);
  EXPECT_EQ(Text(kConnectionLabel), "N/A");
  EXPECT_EQ(Text(kMouseVersionLabel), "");
  EXPECT_EQ(Text(kBatteryLabel), "");
  EXPECT_EQ(Text(kDongleVersionLabel), "1.05");
  EXPECT_FALSE(Enabled(kFactoryResetButton));
  // The listener has to keep running, because a later report through the receiver is what brings
  // the connection back.
  EXPECT_EQ(g_listenerActive, 1);
}

TEST_F(MainWindowDeviceEventsTest, LinkReportsOnTheCableOrWithOtherStatesAreIgnored) {
  Connect(Connection::Wired);
  Window().HandleDeviceEvent(Event(event_code::kLink, 0xF0));
  Settle();
  EXPECT_EQ(ConnectionState, Connection::Wired);
  EXPECT_EQ(Text(kConnectionLabel), "Wired");

  Window().HandleDeviceEvent(Event(event_code::kLink, 0x01));
  Settle();
  // The cable goes first, so the receiver is the only unit left and the same report is tried on a
  // wireless connection.
  Unplug(Unit::WiredMouse);
  Plug(Unit::Receiver);
  ASSERT_EQ(ConnectionState, Connection::Wireless);
  Window().HandleDeviceEvent(Event(event_code::kLink, 0x01));
  Settle();
  EXPECT_EQ(ConnectionState, Connection::Wireless);
  EXPECT_TRUE(Enabled(kFactoryResetButton));
}

TEST_F(MainWindowDeviceEventsTest, BatteryReportAfterALostLinkReconnectsThroughTheReceiver) {
  Connect(Connection::Wireless);
  LoseLink();
  ClearRecords();

  model_->SendEvent(Unit::Receiver, event_code::kBattery, 77);

  // Reads the label directly, because Text would settle the window inside each poll.
  EXPECT_TRUE(WaitUntil([this] { return Window().Label(kConnectionLabel)->text() == "Wireless"; }));
  EXPECT_EQ(ConnectionState, Connection::Wireless);
  // The reported 77 only sets off the reconnection; the label ends on 85%, not on the report's
  // number.
  EXPECT_EQ(Text(kBatteryLabel), "85%");
  EXPECT_TRUE(Enabled(kFactoryResetButton));
  // Our mouse was known: no identity check, straight to the refresh.
  ASSERT_FALSE(Commands().empty());
  EXPECT_EQ(Commands().front(), (test::SentCommand{Unit::Receiver, cmd::kLinkCheck}));
  EXPECT_EQ(Pauses().front(), 300);
}

TEST_F(MainWindowDeviceEventsTest, IdentityOfAnotherMouseDisablesTheControlsOnly) {
  Connect(Connection::Wireless);

  // The value carries a product id. The wired id counts as our mouse even on a wireless
  // connection, so the controls stay enabled.
  Window().HandleDeviceEvent(Event(event_code::kIdentity, 0, kWiredProductId));
  Settle();
  EXPECT_TRUE(Enabled(kFactoryResetButton));

  Window().HandleDeviceEvent(Event(event_code::kIdentity, 0, sim::kForeignProductId));
  Settle();
  EXPECT_FALSE(Enabled(kFactoryResetButton));
  EXPECT_EQ(ConnectionState, Connection::Wireless);
  EXPECT_EQ(Window().MouseLink(), kMouseLinkOurs);
  EXPECT_EQ(Text(kConnectionLabel), "Wireless");
}

TEST_F(MainWindowDeviceEventsTest, ReportsAfterTheReceiverLeftAreDropped) {
  Connect(Connection::Wireless);
  // Atomic, because the sink may run on the listener's thread while the test reads the count.
  std::atomic<int> handedOn{0};

  // The notice of the removal can come before the receiver's reads fail.
  Notify(DeviceChange::Removal, InterfaceNames(Unit::Receiver));
  EXPECT_EQ(g_listenerActive, 0);
  SetListenerEventSink([&handedOn](const DeviceEvent&) { ++handedOn; });
  ClearRecords();
  // Only the notice was sent and the simulated receiver is still plugged in, so its reports can
  // still be read.
  model_->SendEvent(Unit::Receiver, event_code::kBattery, 33);
  model_->SendEvent(Unit::Receiver, event_code::kIdentity, 0, sim::kForeignProductId);

  // Both reports are read, and neither is handed on.
  EXPECT_TRUE(WaitUntil([this] {
    int reads = 0;
    for (const sim::TransferRecord& record : model_->Log()) {
      if (record.op == sim::TransferOp::Read && !record.bytes.empty() &&
          record.bytes[0] == sim::kEventReportId) {
        ++reads;
      }
    }
    return reads == 2;
  }));
  // The sink refers to a local variable, so it is removed before that variable goes away.
  SetListenerEventSink(nullptr);
  EXPECT_EQ(handedOn, 0);
}

TEST_F(MainWindowDeviceEventsTest, WithoutADeviceNoListenerIsStarted) {
  Connect(Connection::NoDevice);
  EXPECT_EQ(ListenerThreadCount(), 0);
  // Having nothing to listen to still counts as started, although no thread is created.
  EXPECT_EQ(StartListener(), kListenerStarted);
  EXPECT_EQ(ListenerThreadCount(), 0);
}

// The hand-over alone: every event the listener reads is handled once on the device thread, in
// the order it was read, and what it shows reaches the user-interface thread in that order.
TEST_F(MainWindowDeviceEventsTest, ABurstOfReportsArrivesCompleteAndInOrder) {
  PlugWired();
  DeviceSequences sequences;
  std::vector<uint16_t> handled;
  // Declared last, the pump is destroyed first, before the queue and the vector its callback
  // refers to.
  DeviceEventPump pump([&sequences, &handled](const DeviceEvent& event) {
    sequences.Start(
        [&sequences, &handled, value = event.Value()] {
          sequences.OnUi([&handled, value] { handled.push_back(value); });
        },
        nullptr);
  });
  // No window sets the connection here, and the listener starts no thread while there is no
  // device.
  ConnectionState = Connection::Wired;
  ASSERT_EQ(StartListener(), kListenerStarted);

  constexpr uint16_t kBurst = 1000;
  // Counting to 999 uses both value bytes (999 is 0x03E7), so a lost or swapped byte would break
  // the order check.
  for (uint16_t i = 0; i < kBurst; ++i) model_->SendEvent(Unit::WiredMouse, 0x42, 0, i);

  ASSERT_TRUE(WaitUntil([&handled] { return handled.size() >= kBurst; }));
  // The wait ends at 1000 or more; one further round of events lets a report handled twice show up
  // in the exact count.
  QCoreApplication::processEvents();
  ASSERT_EQ(handled.size(), kBurst);
  for (uint16_t i = 0; i < kBurst; ++i) ASSERT_EQ(handled[i], i);
}

}  // namespace
}  // namespace k5w
