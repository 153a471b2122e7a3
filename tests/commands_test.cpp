/*
 * Runs the device commands against the simulated devices and checks the bytes they send, the
 * pauses they take and the status they return. A table gives each single-report command its
 * expected header, timing and failure codes, and several tests walk that table with a different
 * fault armed. The model's transfer log and the test clock's list of sleeps are the evidence, so
 * both are cleared between cases. WriteButtonMap sends two reports and has its own tests, and the
 * last test covers the device lock.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "block_fixture.h"
#include "commands.h"
#include "device_ids.h"
#include "device_lock.h"
#include "sim_fixture.h"
#include "transport.h"

namespace k5w {
namespace {

using sim::TransferOp;
using sim::Unit;
using Sleeps = std::vector<Millis>;
namespace cmd = command_code;

// One command with its expected behaviour; the pauses are in milliseconds. Failure codes differ
// between commands, so they are listed for each one and not shared.
struct CommandCase {
  std::string name;
  std::function<CommandStatus()> run;
  std::vector<uint8_t> header;  // request bytes 0-3
  uint16_t settle;
  // Re-reads after a busy reply wait this long plus 200, then plus 400.
  uint16_t busyBase;
  CommandStatus writeFailure;
  // True where the settle pause is taken even though the request never went out.
  bool settlesAfterFailedWrite;
  CommandStatus readFailure;
  size_t replyLength = kReportSize;
};

// The table's lambdas capture nothing, so their replies land in these globals. They keep what an
// earlier command wrote; a test that looks for untouched data must fill them first.
InfoReply g_info;
PairData g_pairData;
uint8_t g_battery;

SettingsRecord FixtureRecord() {
  SettingsRecord record;
  ParseBlock(test::LoadBlockFixture(), record);
  return record;
}

// Every command but WriteButtonMap, which sends two reports and has a table of its own.
std::vector<CommandCase> Commands() {
  // Where a command takes a delay, settle repeats the argument passed in run; the others have a
  // fixed pause. GetBatteryLevel uses its argument as the busy base too, so 320 gives pauses of
  // 320, 520 and 720 when it stays busy.
  return {
      {"LinkCheck", [] { return LinkCheck(); }, {0xA1, 0x0F, 0x01, 0x00}, 300, 300, 0xFF, false, 0},
      {"LinkCheckAlt",
       [] { return LinkCheckAlt(); },
       {0xA1, 0x0F, 0x0F, 0x00},
       300,
       300,
       0xFF,
       false,
       0},
      {"GetDongleInfo",
       [] { return GetDongleInfo(g_info); },
       {0xA1, 0x0D, 0x00, 0x00},
       150,
       20,
       2,
       true,
       0},
      {"GetMouseInfo",
       [] { return GetMouseInfo(g_info, 350); },
       {0xA1, 0x0E, 0x00, 0x00},
       350,
       100,
       2,
       true,
       0},
      {"GetBatteryLevel",
       [] { return GetBatteryLevel(320, g_battery); },
       {0xA1, 0xB4, 0x00, 0x00},
       320,
       320,
       2,
       true,
       0},
      {"ReadConfigBlock",
       [] { return ReadConfigBlock(400); },
       {0xA1, 0x12, 0x00, 0x00},
       400,
       200,
       2,
       true,
       2,
       kBlockReportSize},
      {"WriteSensorSettings",
       [] { return WriteSensorSettings(FixtureRecord(), 500); },
       {0xA1, 0x14, 0x0F, 0x1C},
       500,
       100,
       2,
       true,
       0},
      {"WriteGeneralSettings",
       [] { return WriteGeneralSettings(FixtureRecord(), 880); },
       {0xA1, 0x15, 0x0F, 0x0A},
       880,
       100,
       2,
       true,
       0},
      {"FactoryReset",
       [] { return FactoryReset(800); },
       {0xA1, 0x13, 0x00, 0x00},
       800,
       300,
       0xFF,
       false,
       0},
      {"PairDongle", [] { return PairDongle(); }, {0xA1, 0x70, 0x00, 0x00}, 300, 50, 2, false, 2},
      {"PairDefault",
       [] { return PairDefault(); },
       {0xA1, 0x71, 0x00, 0x00},
       300,
       200,
       2,
       false,
       2},
      {"GetPairData",
       [] { return GetPairData(g_pairData); },
       {0xA1, 0x72, 0x00, 0x00},
       350,
       200,
       2,
       true,
       0},
  };
}

class CommandsTest : public test::SimFixture {
 protected:
  // EXPECT and not ASSERT, because a fatal assertion returns from the function and a constructor
  // does not allow that.
  CommandsTest() {
    PlugWired();
    EXPECT_TRUE(OpenDevice(kVendorId, kWiredProductId));
  }

  // Called before each case of a loop, so that neither an unused fault nor an old log entry
  // reaches the next one. It leaves the open handle and the devices' state as they are.
  void Reset() {
    model_->ClearFaults();
    model_->ClearLog();
    clock_.ClearSleeps();
  }

  // Copies the matching records in log order, so index 0 is the first transfer of that kind since
  // the log was cleared.
  std::vector<sim::TransferRecord> Transfers(TransferOp op) const {
    std::vector<sim::TransferRecord> found;
    for (const auto& record : model_->Log()) {
      if (record.op == op) found.push_back(record);
    }
    return found;
  }
};

TEST_F(CommandsTest, EachCommandWritesItsRequestSettlesAndReadsItsReply) {
  for (const CommandCase& c : Commands()) {
    Reset();
    EXPECT_EQ(c.run(), kStatusSuccess) << c.name;
    const auto writes = Transfers(TransferOp::SetFeature);
    ASSERT_EQ(writes.size(), 1u) << c.name;
    ASSERT_EQ(writes[0].bytes.size(), kReportSize) << c.name;
    EXPECT_EQ(std::vector<uint8_t>(writes[0].bytes.begin(), writes[0].bytes.begin() + 4), c.header)
        << c.name;
    // Bytes 4 to 15 stay zero between the header and the place where a payload starts.
    EXPECT_TRUE(std::all_of(writes[0].bytes.begin() + 4, writes[0].bytes.begin() + 16,
                            [](uint8_t b) { return b == 0; }))
        << c.name;
    // The settle pause is the only one: a reply that is ready at once costs no busy wait.
    EXPECT_EQ(clock_.Sleeps(), Sleeps{Millis{c.settle}}) << c.name;
    const auto reads = Transfers(TransferOp::GetFeature);
    ASSERT_EQ(reads.size(), 1u) << c.name;
    EXPECT_EQ(reads[0].bytes.size(), c.replyLength) << c.name;
    // The longer block reply comes under report id 0xA0, the others under 0xA1 like the requests.
    EXPECT_EQ(reads[0].bytes[0], c.replyLength == kBlockReportSize ? 0xA0 : 0xA1) << c.name;
  }
}

TEST_F(CommandsTest, WritePayloadsFollowTheHeaderAtByte16ThenZeros) {
  const SettingsRecord record = FixtureRecord();
  ASSERT_EQ(WriteSensorSettings(record, 500), kStatusSuccess);
  ASSERT_EQ(WriteGeneralSettings(record, 500), kStatusSuccess);
  const auto writes = Transfers(TransferOp::SetFeature);
  const SensorPayload sensor = PackSensorPayload(record);
  const GeneralPayload general = PackGeneralPayload(record);
  // Header byte 3 is the payload length: 0x1C is 28 bytes, so the sensor payload fills bytes 16 to
  // 43, and 0x0A is 10 bytes, so the general one fills 16 to 25. The zero checks below start right
  // after those ends.
  EXPECT_TRUE(std::equal(sensor.begin(), sensor.end(), writes[0].bytes.begin() + 16));
  EXPECT_TRUE(std::equal(general.begin(), general.end(), writes[1].bytes.begin() + 16));
  EXPECT_TRUE(std::all_of(writes[0].bytes.begin() + 44, writes[0].bytes.end(),
                          [](uint8_t b) { return b == 0; }));
  EXPECT_TRUE(std::all_of(writes[1].bytes.begin() + 26, writes[1].bytes.end(),
                          [](uint8_t b) { return b == 0; }));
}

TEST_F(CommandsTest, BusyReplyIsReReadWithTheCommandsBusyBaseAndItsStatusReturned) {
  for (const CommandCase& c : Commands()) {
    Reset();
    // Three busy replies use up the first read and both re-reads, so the command gives up with the
    // busy status. GetDongleInfo, with settle 150 and base 20, sleeps 150, 220 and 420.
    model_->AnswerBusy(3);
    EXPECT_EQ(c.run(), kStatusBusy) << c.name;
    EXPECT_EQ(clock_.Sleeps(),
              (Sleeps{Millis{c.settle}, Millis{c.busyBase + 200}, Millis{c.busyBase + 400}}))
        << c.name;
  }
}

TEST_F(CommandsTest, FailedWriteGivesTheWriteFailureStatusWithOrWithoutTheSettlePause) {
  // Without an open device each write fails. Reset does not reopen it, so this holds for the whole
  // loop.
  g_deviceHandle.reset();
  for (const CommandCase& c : Commands()) {
    Reset();
    EXPECT_EQ(c.run(), c.writeFailure) << c.name;
    EXPECT_EQ(clock_.Sleeps(), c.settlesAfterFailedWrite ? Sleeps{Millis{c.settle}} : Sleeps{})
        << c.name;
  }
}

TEST_F(CommandsTest, FailedReadGivesTheReadFailureStatus) {
  for (const CommandCase& c : Commands()) {
    Reset();
    // Only the first read fails; the request itself has gone out. Most commands then return 0, but
    // ReadConfigBlock and the two pairing commands return 2.
    model_->FailTransfer(TransferOp::GetFeature, 1, hid_error::kGenFailure);
    EXPECT_EQ(c.run(), c.readFailure) << c.name;
  }
}

TEST_F(CommandsTest, OtherDeviceStatusesArePassedThroughWithoutCopyingData) {
  model_->OverrideStatus(cmd::kGetMouseInfo, 0x11);
  // A marker value: if the reply were copied despite the status, byte 0 would change.
  g_info.fill(0xEE);
  EXPECT_EQ(GetMouseInfo(g_info, 150), 0x11);
  EXPECT_EQ(g_info[0], 0xEE);
}

TEST_F(CommandsTest, InfoRepliesCarryProductIdAndFirmwareWords) {
  sim::MouseState mouse = model_->Mouse();
  mouse.firmware = 0x0120;
  mouse.battery = 64;
  // Mouse() was copied into a local, so the new firmware and battery values count only once they
  // are set back.
  model_->SetMouse(mouse);
  ASSERT_EQ(GetMouseInfo(g_info, 150), kStatusSuccess);
  EXPECT_EQ(MouseProductId(g_info), kWiredProductId);
  EXPECT_EQ(MouseFirmwareWord(g_info), 0x0120);
  ASSERT_EQ(GetBatteryLevel(300, g_battery), kStatusSuccess);
  EXPECT_EQ(g_battery, 64);

  // GetDongleInfo is asked of the receiver, so that is opened in place of the wired mouse.
  PlugReceiver();
  ASSERT_TRUE(OpenDevice(kVendorId, kReceiverProductId));
  sim::ReceiverState receiver = model_->Receiver();
  receiver.firmware = 0x0200;
  model_->SetReceiver(receiver);
  ASSERT_EQ(GetDongleInfo(g_info), kStatusSuccess);
  EXPECT_EQ(DongleFirmwareWord(g_info), 0x0200);
}

TEST_F(CommandsTest, ReadConfigBlockKeepsTheBlockAndParsesItIntoTheWorkingRecordOnly) {
  sim::MouseState mouse = model_->Mouse();
  mouse.block = test::LoadBlockFixture();
  model_->SetMouse(mouse);
  ASSERT_EQ(ReadConfigBlock(110), kStatusSuccess);
  EXPECT_EQ(g_configBlock, mouse.block);
  EXPECT_EQ(g_settings, FixtureRecord());
  // Reading must not mark the settings as applied: this record stays at its defaults while
  // g_settings takes the block's values.
  EXPECT_EQ(g_appliedSettings, SettingsRecord{});
}

TEST_F(CommandsTest, ReadConfigBlockThatStaysBusyLeavesBlockAndRecordUntouched) {
  // As many busy replies as the command makes reads, so no usable block ever arrives. With fewer,
  // a re-read would succeed and fill both globals.
  model_->AnswerBusy(3);
  EXPECT_EQ(ReadConfigBlock(110), kStatusBusy);
  EXPECT_EQ(g_configBlock, ConfigBlock{});
  EXPECT_EQ(g_settings, SettingsRecord{});
}

TEST_F(CommandsTest, ButtonMapSendsTwoChunksWithDelayAndChunkPause) {
  const SettingsRecord record = FixtureRecord();
  EXPECT_EQ(WriteButtonMap(record, 500), kStatusSuccess);
  // Each chunk takes the caller's delay of 500 and then a pause of 100, the second chunk included.
  EXPECT_EQ(clock_.Sleeps(), (Sleeps{Millis{500}, Millis{100}, Millis{500}, Millis{100}}));
  const auto writes = Transfers(TransferOp::SetFeature);
  ASSERT_EQ(writes.size(), 2u);
  const ButtonPayload packed = PackButtonPayload(record);
  for (size_t chunk = 0; chunk < 2; ++chunk) {
    const auto& bytes = writes[chunk].bytes;
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 4),
              (std::vector<uint8_t>{0xA1, 0x16, 0x0F, 0x1C}));
    // Both chunks have the same four header bytes; byte 6 tells them apart, counting from 1.
    EXPECT_EQ(bytes[6], chunk + 1);
    // Chunk 1 carries packed bytes 0 to 27 and chunk 2 bytes 28 to 55, both at report bytes 16 to
    // 43.
    EXPECT_TRUE(std::equal(bytes.begin() + 16, bytes.begin() + 44, packed.begin() + 28 * chunk));
  }
  // The model has put the two halves together again in its block, starting at offset 0x37.
  EXPECT_TRUE(std::equal(packed.begin(), packed.end(), model_->Mouse().block.begin() + 0x37));
}

TEST_F(CommandsTest, ButtonMapFailures) {
  struct Case {
    std::string name;
    std::function<void(sim::SimModel&)> arm;
    CommandStatus status;
    ButtonMapChunkStatus chunks;
    size_t writes;
    Sleeps sleeps;
  };
  // A failed write ends the command with 2 after the delay, without the chunk pause, and a chunk
  // never sent is also marked 2. An unreadable reply gives its chunk 0, adds a pause of 50 and
  // lets the command go on. The result is the last status that could be read: {1, 0} gives 1,
  // {0x04, 1} gives 1, and {0, 0} gives 0.
  const Case cases[] = {
      {"second write fails after chunk 1 was acknowledged",
       [](sim::SimModel& m) { m.FailTransfer(TransferOp::SetFeature, 2, hid_error::kNotReady); },
       2,
       {1, 2},
       2,
       {Millis{500}, Millis{100}, Millis{500}}},
      {"first write fails: no retry, and chunk 2 is never sent",
       [](sim::SimModel& m) { m.FailTransfer(TransferOp::SetFeature, 1, hid_error::kNotReady); },
       2,
       {2, 2},
       1,
       {Millis{500}}},
      {"second reply unreadable keeps the first status",
       [](sim::SimModel& m) { m.FailTransfer(TransferOp::GetFeature, 2, hid_error::kGenFailure); },
       1,
       {1, 0},
       2,
       {Millis{500}, Millis{100}, Millis{500}, Millis{50}, Millis{100}}},
      {"neither reply readable",
       [](sim::SimModel& m) {
         // The last argument makes two reads in a row fail. They are one for each chunk, since an
         // unreadable reply is not read again.
         m.FailTransfer(TransferOp::GetFeature, 1, hid_error::kGenFailure, 2);
       },
       0,
       {0, 0},
       2,
       {Millis{500}, Millis{50}, Millis{100}, Millis{500}, Millis{50}, Millis{100}}},
      {"chunk 1 refused, chunk 2 confirmed: the result is the last chunk's",
       [](sim::SimModel& m) { m.OverrideStatus(cmd::kWriteButtonMap, 0x04, 1); },
       1,
       {0x04, 1},
       2,
       {Millis{500}, Millis{100}, Millis{500}, Millis{100}}},
  };
  for (const Case& c : cases) {
    Reset();
    c.arm(*model_);
    ButtonMapChunkStatus chunks{};
    EXPECT_EQ(WriteButtonMap(FixtureRecord(), 500, chunks), c.status) << c.name;
    EXPECT_EQ(chunks, c.chunks) << c.name;
    // The log holds failed writes too, which is why the case whose second write fails still counts
    // 2.
    EXPECT_EQ(Transfers(TransferOp::SetFeature).size(), c.writes) << c.name;
    EXPECT_EQ(clock_.Sleeps(), c.sleeps) << c.name;
  }
}

TEST_F(CommandsTest, CheckLinkTriesTheAlternativeOnlyWhenTheFirstFails) {
  PlugReceiver();
  ASSERT_TRUE(OpenDevice(kVendorId, kReceiverProductId));
  struct Case {
    int firstFailures;
    CommandStatus status;
    size_t writes;
  };
  // With no failure one request is enough. With one, the alternative succeeds as the second
  // request. With two, both are refused and the 0x08 of the alternative is returned.
  const Case cases[] = {{0, 1, 1}, {1, 1, 2}, {2, 0x08, 2}};
  for (const Case& c : cases) {
    Reset();
    // Both link checks carry command code 0x0F and differ only in the next byte, so one override
    // counts down across the two.
    if (c.firstFailures > 0) model_->OverrideStatus(cmd::kLinkCheck, 0x08, c.firstFailures);
    EXPECT_EQ(CheckLink(), c.status);
    EXPECT_EQ(Transfers(TransferOp::SetFeature).size(), c.writes);
  }
}

TEST_F(CommandsTest, CommandsHoldTheDeviceLockForTheWholeExchange) {
  // Atomic because the other thread writes it while this one reads it.
  std::atomic<bool> otherGotLock{false};
  model_->SetProcessingTime(cmd::kLinkCheck, Millis{0});
  // Declared outside the block below so that it can be joined after the lock is released; a join
  // inside would wait forever for a thread that is itself waiting for the lock.
  std::thread other;
  ASSERT_EQ(LinkCheck(), kStatusSuccess);  // warms the device up
  {
    CCriticalSectionAutoLock held(&g_deviceLock);
    other = std::thread([&] {
      CCriticalSectionAutoLock lock(&g_deviceLock);
      otherGotLock = true;
    });
    // LinkCheck takes the lock again on the thread that already holds it. Its release gives back
    // only its own level, so the other thread must still be shut out afterwards.
    EXPECT_EQ(LinkCheck(), kStatusSuccess) << "the lock is recursive";
    EXPECT_FALSE(otherGotLock);
  }
  other.join();
  EXPECT_TRUE(otherGotLock);
}

}  // namespace
}  // namespace k5w
