/*
 * Runs device commands against a simulated receiver whose backend consults a fake lock, so that
 * another program can seem to hold the device. Tests set how many tries the lock refuses, run
 * commands, then read the outcome from the model's transfer log, the virtual clock's sleeps, the
 * lock's counters and the reports of the held handler. These add up within a test, so a step is
 * measured by clearing them first or by comparing with an earlier reading.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "commands.h"
#include "device_claim.h"
#include "device_ids.h"
#include "other_program_lock.h"
#include "sim_fixture.h"
#include "transport.h"

namespace k5w {
namespace {

using sim::TransferOp;
using sim::Unit;
namespace cmd = command_code;

class DeviceClaimTest : public test::SimFixture {
 protected:
  // The locked backend must be in place before OpenDevice, so that the opened device comes with
  // the lock. The log is cleared last, so Written() leaves out whatever opening the device sent.
  DeviceClaimTest() {
    SetHidBackend(lockedBackend_);
    SetDeviceHeldHandler([this](const DeviceHolder& holder) { heldReports_.push_back(holder); });
    PlugReceiver();
    EXPECT_TRUE(OpenDevice(kVendorId, kReceiverProductId));
    model_->ClearLog();
  }

  std::vector<uint8_t> Written() const {
    std::vector<uint8_t> codes;
    for (const sim::TransferRecord& record : model_->Log()) {
      if (record.op == TransferOp::SetFeature) codes.push_back(record.bytes[1]);
    }
    return codes;
  }

  // Adds up all pauses, those spent waiting for the device and a command's own settle pause alike.
  Millis Waited() const {
    Millis total{0};
    for (Millis pause : clock_.Sleeps()) total += pause;
    return total;
  }

  // Declared before the backend that is given its address, so the lock is also destroyed after it.
  test::OtherProgramLock lock_;
  sim::SimBackend lockedBackend_{model_, &lock_};
  std::vector<DeviceHolder> heldReports_;
};

struct HeldCase {
  std::string name;
  std::function<CommandStatus()> run;
  CommandStatus status;  // the command's status for a failed write
};

// At namespace scope because the lambdas below capture nothing. No test looks at what ends up in
// them.
InfoReply g_info;
SettingsRecord g_record;

std::vector<HeldCase> HeldCases() {
  return {
      {"LinkCheck", [] { return LinkCheck(); }, 0xFF},
      // Both link checks wait as one.
      {"CheckLink", [] { return CheckLink(); }, 0xFF},
      {"GetMouseInfo", [] { return GetMouseInfo(g_info, 350); }, 2},
      {"ReadConfigBlock", [] { return ReadConfigBlock(400); }, 2},
      {"WriteSensorSettings", [] { return WriteSensorSettings(g_record, 880); }, 2},
      {"WriteButtonMap", [] { return WriteButtonMap(g_record, 880); }, 2},
      {"FactoryReset", [] { return FactoryReset(1080); }, 0xFF},
  };
}

TEST_F(DeviceClaimTest, ACommandOnADeviceHeldThroughoutSendsNothingAndFailsAsAFailedWrite) {
  for (const HeldCase& held : HeldCases()) {
    SCOPED_TRACE(held.name);
    // Assigned in place: the backend's pointer stays valid while the counters start anew for each
    // command.
    lock_ = test::OtherProgramLock{};
    lock_.triesWhileHeld = test::OtherProgramLock::kNever;
    heldReports_.clear();
    clock_.ClearSleeps();
    model_->ClearLog();

    EXPECT_EQ(held.run(), held.status);

    EXPECT_TRUE(Written().empty());
    // Exactly the limit: a settle pause on top would mean that the command had gone on after
    // giving up.
    EXPECT_EQ(Waited(), kDeviceWaitLimit);
    ASSERT_EQ(heldReports_.size(), 1U);
    EXPECT_EQ(heldReports_[0].pid, 4321);
    EXPECT_EQ(heldReports_[0].program, "k5wctl");
  }
}

TEST_F(DeviceClaimTest, ADeviceLetGoDuringTheWaitIsUsedThenAndLetGoAfterTheExchange) {
  // Three refused tries cost 3 x 20 = 60 ms, then the fourth gets the device before the limit, so
  // nothing is reported.
  lock_.triesWhileHeld = 3;

  EXPECT_EQ(GetMouseInfo(g_info, 350), kStatusSuccess);

  // Three pauses of waiting come before the command's own settle pause.
  EXPECT_EQ(clock_.Sleeps(),
            (std::vector<Millis>{Millis{20}, Millis{20}, Millis{20}, Millis{350}}));
  EXPECT_EQ(Written(), std::vector<uint8_t>{cmd::kGetMouseInfo});
  EXPECT_EQ(lock_.depth, 0);
  EXPECT_TRUE(heldReports_.empty());
}

TEST_F(DeviceClaimTest, ALinkCheckAndTheCommandItGuardsTakeTheDeviceOnce) {
  EXPECT_EQ(CheckLinkThen([] { return GetMouseInfo(g_info, 350); }), kStatusSuccess);
  EXPECT_EQ(lock_.taken, 1);
  EXPECT_EQ(lock_.depth, 0);

  // Apart, each takes it anew: another program could come between them.
  EXPECT_EQ(CheckLink(), kStatusSuccess);
  EXPECT_EQ(GetMouseInfo(g_info, 350), kStatusSuccess);
  // One for the guarded pair above, plus one for each of the two separate calls.
  EXPECT_EQ(lock_.taken, 3);
}

TEST_F(DeviceClaimTest, BothChunksOfTheButtonMapGoOutUnderOneHold) {
  EXPECT_EQ(WriteButtonMap(g_record, 880), kStatusSuccess);
  EXPECT_EQ(Written(), (std::vector<uint8_t>{cmd::kWriteButtonMap, cmd::kWriteButtonMap}));
  EXPECT_EQ(lock_.taken, 1);
  EXPECT_EQ(lock_.depth, 0);
}

TEST_F(DeviceClaimTest, InsideAClaimThatGaveUpEveryCommandFailsAtOnceAndTheUserIsToldOnce) {
  lock_.triesWhileHeld = test::OtherProgramLock::kNever;
  {
    const DeviceClaim claim;
    EXPECT_FALSE(claim.Held());
    EXPECT_EQ(claim.Holder().pid, 4321);
    // Read after the claim has used up its wait, so an equal total below shows that the commands
    // inside added no pause.
    const Millis waitedForTheClaim = Waited();
    EXPECT_EQ(CheckLink(), 0xFF);
    EXPECT_EQ(ReadConfigBlock(400), 2);
    EXPECT_EQ(Waited(), waitedForTheClaim);
  }
  EXPECT_EQ(heldReports_.size(), 1U);
  EXPECT_TRUE(Written().empty());

  // The next claim waits again, and gets the device once the other program has let it go.
  lock_.triesWhileHeld = 0;
  EXPECT_EQ(CheckLink(), kStatusSuccess);
  EXPECT_EQ(Written(), (std::vector<uint8_t>{cmd::kLinkCheck}));
}

// The claim takes the first opening's lock, and the link check takes the new one's, which makes
// two. When the claim ends it must not let go a second time, so the depth stays at 0.
TEST_F(DeviceClaimTest, ReopeningTheDeviceInsideAClaimLetsGoOfTheClosedOnesHold) {
  {
    const DeviceClaim claim;
    ASSERT_TRUE(OpenDevice(kVendorId, kReceiverProductId));
    EXPECT_EQ(lock_.depth, 0);
    EXPECT_EQ(CheckLink(), kStatusSuccess);
  }
  EXPECT_EQ(lock_.depth, 0);
  EXPECT_EQ(lock_.taken, 2);
}

TEST_F(DeviceClaimTest, ADeviceThatNoOtherProgramReachesIsNeverWaitedFor) {
  // This backend has no lock. The device is opened again because the one from the fixture came
  // through the locked backend.
  SetHidBackend(backend_);
  ASSERT_TRUE(OpenDevice(kVendorId, kReceiverProductId));
  lock_.triesWhileHeld = test::OtherProgramLock::kNever;

  EXPECT_EQ(CheckLinkThen([] { return ReadConfigBlock(400); }), kStatusSuccess);
  EXPECT_EQ(lock_.tries, 0);
  EXPECT_EQ(clock_.Sleeps(), (std::vector<Millis>{Millis{300}, Millis{400}}));
}

}  // namespace
}  // namespace k5w
