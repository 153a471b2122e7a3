/*
 * Exercises the command functions of the device link against the simulated devices, from opening a
 * device down to the bytes the model holds. A test plugs units in, opens one by vendor and product
 * id, sends commands, then compares the returned status and the global g_configBlock with the
 * state of model_. Opening has to follow plugging, since a handle belongs to one plug-in of a
 * unit. Time is virtual, so the delays passed to commands are recorded by clock_ instead of being
 * waited out. Faults such as a refused status, a failed open or an unplug in mid-exchange are set
 * on the model before the command that meets them.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "block_fixture.h"
#include "commands.h"
#include "device_ids.h"
#include "factory_block.h"
#include "sim_fixture.h"
#include "transport.h"

namespace k5w {
namespace {

using sim::Behind;
using sim::TransferOp;
using sim::Unit;
namespace cmd = command_code;

class SimModelTest : public test::SimFixture {
 protected:
  // The reads of a full refresh: identity, battery and the whole block.
  CommandStatus FullRead(uint16_t infoDelay, uint16_t batteryDelay, uint16_t blockDelay) {
    InfoReply info{};
    uint8_t battery = 0;
    // The first status other than success ends the refresh, so later requests are not sent. The
    // caller gets only the status: the block itself lands in g_configBlock and the product id in
    // productId_.
    if (CommandStatus s = GetMouseInfo(info, infoDelay); s != kStatusSuccess) return s;
    productId_ = MouseProductId(info);
    if (CommandStatus s = GetBatteryLevel(batteryDelay, battery); s != kStatusSuccess) return s;
    return ReadConfigBlock(blockDelay);
  }
  // Set as soon as the identity read succeeds, so it holds the new id even when the battery or
  // block read then fails.
  uint16_t productId_ = 0;
};

TEST_F(SimModelTest, FullReadWiredAndThroughTheReceiverGivesTheFactoryBlock) {
  PlugWired();
  PlugReceiver();
  ASSERT_TRUE(OpenDevice(kVendorId, kWiredProductId));
  EXPECT_EQ(FullRead(150, 300, 110), kStatusSuccess);
  EXPECT_EQ(g_configBlock, sim::FactoryBlock());
  EXPECT_EQ(productId_, kWiredProductId);

  // Cleared so that the second comparison cannot pass on the bytes left by the wired read.
  g_configBlock = {};
  ASSERT_TRUE(OpenDevice(kVendorId, kReceiverProductId));
  ASSERT_EQ(CheckLink(), kStatusSuccess);
  EXPECT_EQ(FullRead(350, 350, 400), kStatusSuccess);
  EXPECT_EQ(g_configBlock, sim::FactoryBlock());
  // The identity is that of the mouse behind the receiver, so it is the wired product id although
  // the receiver's was opened.
  EXPECT_EQ(productId_, kWiredProductId);
}

TEST_F(SimModelTest, FactoryBlockHoldsTheDefaultsAndAPatternElsewhere) {
  SettingsRecord parsed;
  ParseBlock(sim::FactoryBlock(), parsed);
  // Starting from a copy means that fields SetDefaultSettings leaves alone compare equal; the test
  // fails only if a default it sets differs from the factory block.
  SettingsRecord defaults = parsed;
  SetDefaultSettings(defaults);
  EXPECT_EQ(parsed, defaults);
  // Two neighbouring bytes outside the settings differ, so the area is not one repeated value and
  // a shifted read could show up there.
  EXPECT_NE(sim::FactoryBlock()[0x200], sim::FactoryBlock()[0x201]);
}

TEST_F(SimModelTest, EachWriteChangesItsGroupOnlyAndFactoryResetRestoresAll) {
  PlugWired();
  ASSERT_TRUE(OpenDevice(kVendorId, kWiredProductId));
  SettingsRecord wanted;
  ParseBlock(test::LoadBlockFixture(), wanted);
  ASSERT_EQ(WriteSensorSettings(wanted, 500), kStatusSuccess);
  ASSERT_EQ(WriteGeneralSettings(wanted, 500), kStatusSuccess);
  ASSERT_EQ(WriteButtonMap(wanted, 500), kStatusSuccess);

  SettingsRecord held;
  ParseBlock(model_->Mouse().block, held);
  // What the device should hold is the fixture's settings with the two unsent parts, header and
  // preserved0F, put back to the factory's values.
  SettingsRecord expected = wanted;
  // Never sent: header and the 20 kept bytes stay as the factory made them.
  const SettingsRecord factory = [] {
    SettingsRecord r;
    ParseBlock(sim::FactoryBlock(), r);
    return r;
  }();
  expected.header = factory.header;
  expected.preserved0F = factory.preserved0F;
  EXPECT_EQ(held, expected);
  // A named copy gives begin() and end() of one and the same array. The comparison starts at 0x6F,
  // past the bytes the three writes may change, and runs to the end of the block.
  const ConfigBlock factoryBlock = sim::FactoryBlock();
  EXPECT_TRUE(std::equal(factoryBlock.begin() + 0x6F, factoryBlock.end(),
                         model_->Mouse().block.begin() + 0x6F));

  ASSERT_EQ(FactoryReset(800), kStatusSuccess);
  EXPECT_EQ(model_->Mouse().block, sim::FactoryBlock());
}

// A device that answers a request with any status but 1 has not carried it out.
TEST_F(SimModelTest, ARefusedRequestChangesNothingOnTheDevice) {
  PlugWired();
  PlugReceiver();
  sim::MouseState edited;
  edited.block = test::LoadBlockFixture();
  SettingsRecord factory;
  ParseBlock(sim::FactoryBlock(), factory);
  struct Case {
    const char* name;
    uint16_t productId;
    uint8_t command;
    CommandStatus (*send)(const SettingsRecord& record);
  };
  // The lambdas capture nothing, so they convert to the plain function pointer in send. The last
  // two ignore the record because their commands carry no settings.
  const Case cases[] = {
      {"WriteSensorSettings", kWiredProductId, cmd::kWriteSensorSettings,
       [](const SettingsRecord& r) { return WriteSensorSettings(r, 500); }},
      {"WriteGeneralSettings", kWiredProductId, cmd::kWriteGeneralSettings,
       [](const SettingsRecord& r) { return WriteGeneralSettings(r, 500); }},
      {"WriteButtonMap", kWiredProductId, cmd::kWriteButtonMap,
       [](const SettingsRecord& r) { return WriteButtonMap(r, 500); }},
      {"FactoryReset", kWiredProductId, cmd::kFactoryReset,
       [](const SettingsRecord&) { return FactoryReset(800); }},
      {"PairDongle", kReceiverProductId, cmd::kPairDongle,
       [](const SettingsRecord&) { return PairDongle(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The accepted half of a round changes the device, so both states are put back first. The
    // mouse starts with the fixture's block, not the factory's; otherwise sending factory values
    // would change nothing and prove nothing.
    model_->SetMouse(edited);
    model_->SetReceiver({});
    ASSERT_TRUE(OpenDevice(kVendorId, c.productId));
    model_->OverrideStatus(c.command, 0x04);
    EXPECT_EQ(c.send(factory), 0x04);
    EXPECT_EQ(model_->Mouse().block, edited.block);
    EXPECT_FALSE(model_->Receiver().pairing);

    // The same request is sent again with success as its status, which shows that the refusal
    // alone kept the state unchanged before.
    model_->OverrideStatus(c.command, kStatusSuccess);
    EXPECT_EQ(c.send(factory), kStatusSuccess);
    // Mouse commands must alter the block and leave pairing off; PairDongle must do the reverse.
    // Comparing two truth values checks both directions in one line.
    EXPECT_EQ(model_->Mouse().block != edited.block, c.productId == kWiredProductId);
    EXPECT_EQ(model_->Receiver().pairing, c.productId == kReceiverProductId);
    // Drops the override so that it does not reach into the next case.
    model_->ClearFaults();
  }
}

TEST_F(SimModelTest, ReceiverAnswersForWhatIsBehindIt) {
  PlugReceiver();
  ASSERT_TRUE(OpenDevice(kVendorId, kReceiverProductId));
  InfoReply info{};

  model_->SetBehind(Behind::ForeignMouse);
  EXPECT_EQ(CheckLink(), kStatusSuccess);
  ASSERT_EQ(GetMouseInfo(info, 350), kStatusSuccess);
  EXPECT_NE(MouseProductId(info), kWiredProductId);

  // With no mouse there, requests meant for the mouse fail, while those the receiver handles
  // itself, its own identity and pairing, still succeed.
  model_->SetBehind(Behind::None);
  EXPECT_EQ(CheckLink(), sim::kStatusNoMouse);
  EXPECT_EQ(GetMouseInfo(info, 350), sim::kStatusNoMouse);
  EXPECT_EQ(GetDongleInfo(info), kStatusSuccess) << "the receiver answers for itself";
  EXPECT_EQ(PairDongle(), kStatusSuccess);
  EXPECT_TRUE(model_->Receiver().pairing);
}

TEST_F(SimModelTest, ReadBeforeTheDeviceIsDoneAnswersBusy) {
  PlugWired();
  ASSERT_TRUE(OpenDevice(kVendorId, kWiredProductId));
  model_->SetProcessingTime(cmd::kReadConfigBlock, Millis{350});
  // Forgets earlier sleeps, so the list below holds only the waits of this one read.
  clock_.ClearSleeps();
  EXPECT_EQ(ReadConfigBlock(110), kStatusSuccess);
  // After 110 ms the device, which needs 350, is still busy; a second wait of 400 ms brings the
  // total to 510 and the read succeeds.
  EXPECT_EQ(clock_.Sleeps(), (std::vector<Millis>{Millis{110}, Millis{400}}));

  model_->SetProcessingTime(cmd::kReadConfigBlock, Millis{2000});
  // With 2000 ms needed, 510 ms are not enough, and the busy status is handed to the caller.
  EXPECT_EQ(ReadConfigBlock(110), kStatusBusy);
}

TEST_F(SimModelTest, UnpluggingInTheMiddleOfAnExchangeFailsTheRead) {
  PlugWired();
  ASSERT_TRUE(OpenDevice(kVendorId, kWiredProductId));
  // The request still goes out and the unit vanishes before the answer, so it is the read that
  // fails. GetBatteryLevel then returns 0, which differs from the success status 1, and the cause
  // is found in the last log entry.
  model_->UnplugAfterWrite(cmd::kGetBatteryLevel);
  uint8_t battery = 0;
  EXPECT_EQ(GetBatteryLevel(300, battery), 0);
  EXPECT_FALSE(model_->IsPlugged(Unit::WiredMouse));
  const auto log = model_->Log();
  EXPECT_EQ(log.back().error, hid_error::kDeviceNotConnected);

  PlugWired();
  EXPECT_EQ(LinkCheck(), 0xFF) << "a handle of the earlier plug-in stays dead";
  // Plugging in again does not revive the open handle; only a new OpenDevice gives one that works.
  ASSERT_TRUE(OpenDevice(kVendorId, kWiredProductId));
  EXPECT_EQ(LinkCheck(), kStatusSuccess);
}

TEST_F(SimModelTest, FailedOpenReportsItsError) {
  PlugWired();
  model_->FailOpen(Unit::WiredMouse, hid_error::kAccessDenied);
  EXPECT_FALSE(OpenDevice(kVendorId, kWiredProductId));
  // OpenDevice returns just false, so the reason has to be taken from this global.
  EXPECT_EQ(g_lastOpenError, hid_error::kAccessDenied);
}

TEST_F(SimModelTest, EventsReachEveryOpenReaderInOrderAndAreLostWithoutOne) {
  PlugReceiver();
  model_->SendEvent(Unit::Receiver, 0xB4, 1);  // nobody reads yet: lost
  HidError error = 0;
  auto reader = backend_.Open("sim:receiver/event", error);
  ASSERT_NE(reader, nullptr);
  model_->SendEvent(Unit::Receiver, 0xB4, 80);
  model_->SendEvent(Unit::Receiver, 0x0E, 0, 0x1234);
  model_->SendEvent(Unit::WiredMouse, 0xB4, 90);  // another unit

  std::array<uint8_t, 8> report{};
  // The first report read carries 80, not 1: a reader gets no events from before it was opened.
  ASSERT_EQ(reader->Read(report), 8);
  EXPECT_EQ(report, (std::array<uint8_t, 8>{sim::kEventReportId, 0xB4, 80, 0, 0, 0, 0, 0}));
  ASSERT_EQ(reader->Read(report), 8);
  // The 16-bit argument follows the value byte with its low byte first, so 0x1234 arrives as 0x34,
  // 0x12.
  EXPECT_EQ(report, (std::array<uint8_t, 8>{sim::kEventReportId, 0x0E, 0, 0x34, 0x12, 0, 0, 0}));

  // Read blocks this thread, so the unplugging needs another. Whichever of the two comes first,
  // the read must return -1.
  std::thread unplug([&] { model_->Plug(Unit::Receiver, false); });
  // EXPECT, not ASSERT: leaving the test here would destroy a thread not yet joined, which
  // terminates the program.
  EXPECT_EQ(reader->Read(report), -1) << "a blocked read ends when the device goes";
  unplug.join();
}

TEST_F(SimModelTest, EnumerationListsThreeCollectionsPerPluggedUnit) {
  EXPECT_TRUE(backend_.Enumerate(0, 0).empty());
  PlugWired();
  PlugReceiver();
  // Zero for both ids matches all units: two units with three collections give six.
  EXPECT_EQ(backend_.Enumerate(0, 0).size(), 6u);
  const auto receiver = backend_.Enumerate(kVendorId, kReceiverProductId);
  ASSERT_EQ(receiver.size(), 3u);
  for (const auto& info : receiver) EXPECT_EQ(info.productId, kReceiverProductId);
}

}  // namespace
}  // namespace k5w
