/*
 * Drives DeviceSession on simulated devices and virtual time, checking which commands go out, how
 * long the pauses are and what is said on failure. Open picks the connection: the cable if the
 * mouse is on it, otherwise the receiver with our mouse behind it. Reads, writes and the reset
 * then use that choice, and through the receiver a link check goes before each command. These
 * calls return an error that tests as false on success, hence the many ASSERT_FALSE lines. The
 * choice is made in Open, so tests call it again after changing what is plugged in.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "commands.h"
#include "device_ids.h"
#include "device_session.h"
#include "factory_block.h"
#include "sim_fixture.h"
#include "status_text.h"
#include "transport.h"

namespace k5w::cli {
namespace {

using sim::Behind;
using sim::TransferOp;
using sim::Unit;
using Sleeps = std::vector<Millis>;
namespace cmd = command_code;

Millis Sum(const Sleeps& sleeps) {
  Millis sum{0};
  for (Millis sleep : sleeps) sum += sleep;
  return sum;
}

class DeviceSessionTest : public test::SimFixture {
 protected:
  // The command codes written, in order.
  std::vector<uint8_t> Written() const {
    std::vector<uint8_t> codes;
    for (const sim::TransferRecord& record : model_->Log()) {
      // The code is the second byte of a feature report that was sent. Transfers that fetch a
      // reply are left out, so one exchange counts once.
      if (record.op == TransferOp::SetFeature) codes.push_back(record.bytes[1]);
    }
    return codes;
  }

  DeviceSession session_;
};

TEST_F(DeviceSessionTest, WiredStatusReadsWithTheWiredPausesAndReportsTheMouse) {
  PlugWired();
  // Changes a copy of the whole state and puts it back, so the fields not named here keep the
  // model's values.
  sim::MouseState mouse = model_->Mouse();
  mouse.battery = 99;
  mouse.firmware = 0x010A;
  model_->SetMouse(mouse);
  ASSERT_FALSE(session_.Open());
  EXPECT_EQ(session_.connection(), Connection::Wired);
  EXPECT_EQ(ConnectionState, Connection::Wired);
  MouseStatus status;
  ASSERT_FALSE(session_.ReadStatus(status));
  // One pause per command, in the order of the codes below: 150 for the mouse info, 300 for the
  // battery, 110 for the block. No link check appears on the cable.
  EXPECT_EQ(clock_.Sleeps(), (Sleeps{Millis{150}, Millis{300}, Millis{110}}));
  EXPECT_EQ(Written(), (std::vector<uint8_t>{cmd::kGetMouseInfo, cmd::kGetBatteryLevel,
                                             cmd::kReadConfigBlock}));
  EXPECT_EQ(status.connection, Connection::Wired);
  EXPECT_EQ(status.mouseFirmware, 0x010A);
  EXPECT_EQ(status.battery, 99);
  EXPECT_FALSE(status.receiverFirmware.has_value());
  EXPECT_EQ(status.block, sim::FactoryBlock());
}

TEST_F(DeviceSessionTest, WirelessStatusChecksTheLinkBeforeEveryCommandAndTheMouseFirst) {
  PlugReceiver();
  ASSERT_FALSE(session_.Open());
  EXPECT_EQ(session_.connection(), Connection::Wireless);
  MouseStatus status;
  ASSERT_FALSE(session_.ReadStatus(status));
  // The log is not cleared after Open, so this list covers Open and ReadStatus together.
  EXPECT_EQ(Written(),
            (std::vector<uint8_t>{cmd::kLinkCheck, cmd::kGetMouseInfo, cmd::kLinkCheck,
                                  cmd::kGetDongleInfo, cmd::kLinkCheck, cmd::kGetBatteryLevel,
                                  cmd::kLinkCheck, cmd::kReadConfigBlock}));
  // The pauses come in pairs, 300 for the link check and then the command's own. That is 4 x 300 =
  // 1200 plus 350 + 150 + 350 + 400 = 1250, or 2450 in all.
  EXPECT_EQ(clock_.Sleeps(), (Sleeps{Millis{300}, Millis{350}, Millis{300}, Millis{150},
                                     Millis{300}, Millis{350}, Millis{300}, Millis{400}}));
  EXPECT_EQ(Sum(clock_.Sleeps()), Millis{2450});
  EXPECT_EQ(status.receiverFirmware, 0x0105);
  EXPECT_EQ(status.battery, 85);
}

// The same firmware word is dropped on one connection and reported on the other, so the rule
// depends on the connection as well as on the value.
TEST_F(DeviceSessionTest, ReceiverVersionOf200IsLeftOutThroughTheReceiverButShownBesideTheCable) {
  PlugReceiver();
  sim::ReceiverState receiver = model_->Receiver();
  receiver.firmware = 0x0200;
  model_->SetReceiver(receiver);
  MouseStatus status;
  ASSERT_FALSE(session_.Open());
  ASSERT_FALSE(session_.ReadStatus(status));
  EXPECT_FALSE(status.receiverFirmware.has_value());

  // The receiver stays plugged in. Adding the cable is enough to make the next Open choose the
  // wired connection.
  PlugWired();
  ASSERT_FALSE(session_.Open());
  ASSERT_FALSE(session_.ReadStatus(status));
  EXPECT_EQ(status.connection, Connection::Wired);
  EXPECT_EQ(status.receiverFirmware, 0x0200);
}

// ReadStatus finishes with the mouse on its cable before it turns to the receiver for its version.
// It must then go back to the cable, or the next command would reach the wrong device.
TEST_F(DeviceSessionTest, WithBothPluggedTheReceiverIsAskedAndTheCableUsedAgain) {
  PlugWired();
  PlugReceiver();
  ASSERT_FALSE(session_.Open());
  MouseStatus status;
  ASSERT_FALSE(session_.ReadStatus(status));
  EXPECT_EQ(Written(),
            (std::vector<uint8_t>{cmd::kGetMouseInfo, cmd::kGetBatteryLevel, cmd::kReadConfigBlock,
                                  cmd::kLinkCheck, cmd::kGetDongleInfo}));
  EXPECT_EQ(status.receiverFirmware, 0x0105);
  model_->ClearLog();
  ConfigBlock block{};
  ASSERT_FALSE(session_.ReadBlock(block));
  // With the log cleared, these two transfers are the block read's own: the command and its reply.
  // The unit of the first tells which device was open.
  ASSERT_EQ(model_->Log().size(), 2u);
  EXPECT_EQ(model_->Log()[0].unit, Unit::WiredMouse);
}

TEST_F(DeviceSessionTest, EachWayOfNotFindingOurMouseHasItsOwnMessage) {
  EXPECT_EQ(session_.Open().message,
            "No mouse found: neither the mouse on its cable nor the receiver is plugged in.");

  PlugReceiver();
  model_->SetBehind(Behind::ForeignMouse);
  // Room for "0x", four hex digits and the terminating zero, 7 bytes in all for a 16-bit ID.
  char ours[8];
  std::snprintf(ours, sizeof ours, "0x%04X", kWiredProductId);
  EXPECT_EQ(session_.Open().message,
            "The mouse behind the receiver is another model (product ID 0x7F00; k5wctl talks to " +
                std::string(ours) + ").");
  // The failed Open must also reset the shared connection state, which code outside the session
  // reads.
  EXPECT_EQ(ConnectionState, Connection::NoDevice);

  model_->SetBehind(Behind::None);
  EXPECT_EQ(session_.Open().message,
            "The receiver is plugged in, but no mouse answers behind it (LinkCheckAlt failed: the "
            "receiver answered with status 0x11). Is the mouse switched on and paired with it?");
  EXPECT_EQ(session_.connection(), Connection::NoDevice);
}

// In the window's words, never as an error number: no permission (with the system's advice,
// no_access_text_test), the device gone, no answer.
TEST_F(DeviceSessionTest, EachWayAnOpenFailsIsSaidInWords) {
  // Each open error with the full text expected for it. The path in brackets is the simulated
  // device's own.
  const std::pair<HidError, std::string> wired[] = {
      {hid_error::kAccessDenied, NoAccessText("mouse", "sim:wired/command")},
      {hid_error::kDeviceNotConnected,
       "Could not open the mouse on its cable (sim:wired/command): the device is gone."},
      {hid_error::kNotReady,
       "Could not open the mouse on its cable (sim:wired/command): no answer from the device."},
      {hid_error::kGenFailure,
       "Could not open the mouse on its cable (sim:wired/command): the system refused to open "
       "it."},
  };
  PlugWired();
  for (const auto& [error, message] : wired) {
    model_->FailOpen(Unit::WiredMouse, error);
    EXPECT_EQ(session_.Open().message, message);
  }
  // The cable has to go first: while the mouse is on it, Open would try that and never reach the
  // receiver.
  model_->Plug(Unit::WiredMouse, false);
  PlugReceiver();
  model_->FailOpen(Unit::Receiver, hid_error::kAccessDenied);
  EXPECT_EQ(session_.Open().message, NoAccessText("receiver", "sim:receiver/command"));
}

TEST_F(DeviceSessionTest, WritesAndResetTakeTheConnectionsPauseAndTheLinkCheckThroughTheReceiver) {
  PlugWired();
  ASSERT_FALSE(session_.Open());
  SettingsRecord record;
  SetDefaultSettings(record);
  ASSERT_FALSE(session_.Write(SettingGroup::kGeneral, record));
  ASSERT_FALSE(session_.FactoryReset());
  // The wired write and reset take 500 and 800. The write below is of another group, so its 880 is
  // not the same command's pause through the receiver.
  EXPECT_EQ(clock_.Sleeps(), (Sleeps{Millis{500}, Millis{800}}));

  model_->Plug(Unit::WiredMouse, false);
  PlugReceiver();
  ASSERT_FALSE(session_.Open());
  // Sleeps and log are cleared after Open, so that just the write, the reset and their link checks
  // are compared.
  clock_.ClearSleeps();
  model_->ClearLog();
  ASSERT_FALSE(session_.Write(SettingGroup::kSensor, record));
  ASSERT_FALSE(session_.FactoryReset());
  EXPECT_EQ(Written(), (std::vector<uint8_t>{cmd::kLinkCheck, cmd::kWriteSensorSettings,
                                             cmd::kLinkCheck, cmd::kFactoryReset}));
  EXPECT_EQ(clock_.Sleeps(), (Sleeps{Millis{300}, Millis{880}, Millis{300}, Millis{1080}}));
}

TEST_F(DeviceSessionTest, AFailingCommandIsNamedWithWhatWentWrongInWords) {
  PlugWired();
  ASSERT_FALSE(session_.Open());
  MouseStatus status;
  model_->OverrideStatus(cmd::kGetBatteryLevel, 0x07);
  EXPECT_EQ(session_.ReadStatus(status).message,
            "GetBatteryLevel failed: the mouse answered with status 0x07.");
  // Faults are cleared between steps, as one left on an early command would stop ReadStatus before
  // it reached the next fault.
  model_->ClearFaults();
  model_->OverrideStatus(cmd::kGetMouseInfo, kStatusBusy);
  EXPECT_EQ(session_.ReadStatus(status).message, "GetMouseInfo failed: the mouse stayed busy.");
  model_->ClearFaults();
  // The failing transfer is the first reply fetched, so the message names GetMouseInfo, the first
  // command on the cable. No status arrived, so none is quoted.
  model_->FailTransfer(TransferOp::GetFeature, 1, hid_error::kGenFailure);
  EXPECT_EQ(session_.ReadStatus(status).message, "GetMouseInfo failed: no answer from the mouse.");
  model_->ClearFaults();
  // The mouse goes away after the command has been written, so the write itself succeeds and the
  // failure shows afterwards. It also leaves the cable empty for the receiver case below.
  model_->UnplugAfterWrite(cmd::kWriteButtonMap);
  SettingsRecord record;
  EXPECT_EQ(session_.Write(SettingGroup::kButtons, record).message,
            "WriteButtonMap failed: the mouse is gone.");

  PlugReceiver();
  ASSERT_FALSE(session_.Open());
  // This command is answered by the receiver itself, so the message must name the receiver and not
  // the mouse.
  model_->OverrideStatus(cmd::kGetDongleInfo, 0x09);
  EXPECT_EQ(session_.ReadStatus(status).message,
            "GetDongleInfo failed: the receiver answered with status 0x09.");
}

// OpenReceiver does not go through the session's choice, in which the cable would win.
TEST_F(DeviceSessionTest, PairingOpensTheReceiverEvenBesideTheCable) {
  EXPECT_EQ(OpenReceiver().message,
            "No receiver found: plug in the receiver to pair the mouse with it.");
  PlugWired();
  PlugReceiver();
  ASSERT_FALSE(OpenReceiver());
  // Sent to put a transfer in the log: the unit of the last entry shows which device was opened.
  ASSERT_EQ(LinkCheck(), kStatusSuccess);
  EXPECT_EQ(model_->Log().back().unit, Unit::Receiver);
}

}  // namespace
}  // namespace k5w::cli
