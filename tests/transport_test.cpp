/*
 * Checks how feature reports are written and read, with their retries, pauses and busy re-reads,
 * and which interface OpenDevice chooses. The fixture opens the simulated wired mouse; a test then
 * sets faults or busy answers and compares the return value, the pauses noted by the test clock
 * and the writes in the simulator's log. These records carry over from one step to the next, so
 * they are cleared where a new measurement begins. The last tests replace the simulator with a
 * fixed table of interfaces.
 */
#include <gtest/gtest.h>

#include <vector>

#include "device_ids.h"
#include "sim_fixture.h"
#include "transport.h"

namespace k5w {
namespace {

using sim::TransferOp;
using sim::Unit;
using Sleeps = std::vector<Millis>;

class TransportTest : public test::SimFixture {
 protected:
  TransportTest() {
    PlugWired();
    // EXPECT and not ASSERT, since a fatal assertion returns from the function and cannot be used
    // in a constructor.
    EXPECT_TRUE(OpenDevice(kVendorId, kWiredProductId));
  }

  static Report Request() {
    Report report{};
    report[0] = kCommandReportId;
    report[1] = 0x0F;
    report[2] = 0x01;
    return report;
  }

  // The log holds failed attempts as well, so the size of this list counts attempts, not
  // successes.
  std::vector<std::vector<uint8_t>> Writes() const {
    std::vector<std::vector<uint8_t>> writes;
    for (const auto& record : model_->Log()) {
      if (record.op == TransferOp::SetFeature) writes.push_back(record.bytes);
    }
    return writes;
  }

  // Writes a request, then reads its reply into a 64-byte buffer with busy base 100.
  bool WriteThenRead(Report& reply) {
    Report request = Request();
    EXPECT_TRUE(WriteFeature(request));
    // Drops any pauses of the write, so that a test sees only those of the read.
    clock_.ClearSleeps();
    clock_.Advance(Millis{1000});  // past the processing time
    // Nothing of an earlier reply may remain, as the tests look at the status in byte 1. Byte 0
    // must name the report to fetch.
    reply = {};
    reply[0] = kCommandReportId;
    return ReadFeature(100, reply);
  }
};

TEST_F(TransportTest, WriteRetriesOnlyRetryableErrorsWithPausesAfterEachRetry) {
  struct Case {
    HidError error;
    int failures;
    bool result;
    Sleeps sleeps;
    size_t attempts;
  };
  // The pause follows a retry that failed, not the first failure. With two failures of kNotReady,
  // the first attempt fails, the first retry fails and pauses 50 ms, and the second retry
  // succeeds: three attempts, one pause. A write gives up after four attempts, and at once on an
  // error that is not retryable.
  const Case cases[] = {
      {hid_error::kInvalidParameter, 4, false, {Millis{50}, Millis{50}, Millis{50}}, 4},
      {hid_error::kNotReady, 2, true, {Millis{50}}, 3},
      {hid_error::kFunctionFailed, 1, true, {}, 2},
      {hid_error::kGenFailure, 1, false, {}, 1},
      {hid_error::kDeviceNotConnected, 1, false, {}, 1},
  };
  for (const Case& c : cases) {
    model_->ClearLog();
    clock_.ClearSleeps();
    model_->FailTransfer(TransferOp::SetFeature, 1, c.error, c.failures);
    Report request = Request();
    EXPECT_EQ(WriteFeature(request), c.result) << c.error;
    EXPECT_EQ(clock_.Sleeps(), c.sleeps) << c.error;
    const auto writes = Writes();
    ASSERT_EQ(writes.size(), c.attempts) << c.error;
    for (const auto& bytes : writes)
      EXPECT_EQ(bytes, writes.front()) << "each attempt sends the same";
    model_->ClearFaults();
  }
}

// The first read and both re-reads find the device busy. The pauses are 100 + 200 = 300 ms and 100
// + 400 = 500 ms. ReadFeature still returns true because the transfers worked, so a caller must
// look at the status byte.
TEST_F(TransportTest, BusyReplyIsReReadAfterBusyBasePlus200And400) {
  model_->AnswerBusy(3);
  Report reply;
  EXPECT_TRUE(WriteThenRead(reply));
  EXPECT_EQ(reply[1], kStatusBusy);
  EXPECT_EQ(clock_.Sleeps(), (Sleeps{Millis{300}, Millis{500}}));
}

TEST_F(TransportTest, BusyReplyStopsReReadingAtTheFirstSuccess) {
  model_->AnswerBusy(1);
  Report reply;
  EXPECT_TRUE(WriteThenRead(reply));
  EXPECT_EQ(reply[1], kStatusSuccess);
  EXPECT_EQ(clock_.Sleeps(), (Sleeps{Millis{300}}));
}

// The first read fails and costs the 50 ms pause. The retry brings a busy reply, which is returned
// as it is, without the 300 ms wait and re-read.
TEST_F(TransportTest, RetriedReadIsNotExaminedForBusy) {
  model_->FailTransfer(TransferOp::GetFeature, 1, hid_error::kNotReady);
  model_->AnswerBusy(1);
  Report reply;
  EXPECT_TRUE(WriteThenRead(reply));
  EXPECT_EQ(reply[1], kStatusBusy);
  EXPECT_EQ(clock_.Sleeps(), (Sleeps{Millis{50}}));
}

TEST_F(TransportTest, FailedReadPausesWhateverTheErrorAndRetriesOnlyRetryableOnes) {
  struct Case {
    HidError error;
    int failures;
    bool result;
    Sleeps sleeps;
  };
  // Unlike a write, a read pauses 50 ms after each failure, the last one included. kGenFailure
  // therefore costs one pause without a retry, and three kCrc failures use up all three attempts.
  const Case cases[] = {
      {hid_error::kGenFailure, 1, false, {Millis{50}}},
      {hid_error::kCrc, 3, false, {Millis{50}, Millis{50}, Millis{50}}},
      {hid_error::kWriteFault, 2, true, {Millis{50}, Millis{50}}},
  };
  for (const Case& c : cases) {
    model_->FailTransfer(TransferOp::GetFeature, 1, c.error, c.failures);
    Report reply;
    EXPECT_EQ(WriteThenRead(reply), c.result) << c.error;
    EXPECT_EQ(clock_.Sleeps(), c.sleeps) << c.error;
    model_->ClearFaults();
  }
}

TEST_F(TransportTest, NoOpenDeviceFailsWithoutTouchingAnything) {
  g_deviceHandle.reset();
  model_->ClearLog();
  Report report = Request();
  EXPECT_FALSE(WriteFeature(report));
  EXPECT_FALSE(ReadFeature(100, report));
  EXPECT_TRUE(clock_.Sleeps().empty());
  EXPECT_TRUE(model_->Log().empty());
}

// The handle outlives the unplugging, so one write still reaches the simulator and is logged; its
// error then rules out a retry.
TEST_F(TransportTest, UnpluggedDeviceFailsWithANonRetryableError) {
  model_->Plug(Unit::WiredMouse, false);
  Report report = Request();
  EXPECT_FALSE(WriteFeature(report));
  EXPECT_EQ(Writes().size(), 1u);
  EXPECT_TRUE(clock_.Sleeps().empty());
}

// Discovery cases the simulator cannot present: interfaces listed straight from a table.
class ListedBackend final : public HidBackend {
 public:
  explicit ListedBackend(std::vector<HidInterfaceInfo> interfaces) : interfaces_(interfaces) {}
  // Ignores the ids asked for, which leaves it to OpenDevice to pass over interfaces of another
  // product.
  std::vector<HidInterfaceInfo> Enumerate(uint16_t, uint16_t) override { return interfaces_; }
  std::unique_ptr<HidDevice> Open(const std::string& path, HidError& error) override {
    // Noted before the refusal, so that opened also lists paths that could not be opened.
    opened.push_back(path);
    if (path == "denied") {
      error = hid_error::kAccessDenied;
      return nullptr;
    }
    return std::make_unique<NullDevice>();
  }
  std::vector<std::string> opened;

 private:
  struct NullDevice final : HidDevice {
    HidError SetFeature(std::span<const uint8_t>) override { return hid_error::kOk; }
    HidError GetFeature(std::span<uint8_t>) override { return hid_error::kOk; }
    int Read(std::span<uint8_t>) override { return -1; }
    std::vector<uint8_t> ReportDescriptor() override { return {}; }
    CrossProcessLock* Lock() override { return nullptr; }
  };
  std::vector<HidInterfaceInfo> interfaces_;
};

TEST_F(TransportTest, OpenTakesTheFirstCommandCollectionOfTheDeviceAndSkipsOthers) {
  // The first three entries fail on product or usage and must not even be opened. "denied" fits
  // but is refused, "first" is taken, and "second" shows that the search stops there.
  ListedBackend listed({
      {"other-product", kVendorId, kReceiverProductId, kCommandUsagePage, kCommandUsage},
      {"mouse", kVendorId, kWiredProductId, kMouseUsagePage, kMouseUsage},
      {"event", kVendorId, kWiredProductId, kEventUsagePage, kEventUsage},
      {"denied", kVendorId, kWiredProductId, kCommandUsagePage, kCommandUsage},
      {"first", kVendorId, kWiredProductId, kCommandUsagePage, kCommandUsage},
      {"second", kVendorId, kWiredProductId, kCommandUsagePage, kCommandUsage},
  });
  SetHidBackend(listed);
  EXPECT_TRUE(OpenDevice(kVendorId, kWiredProductId));
  EXPECT_EQ(listed.opened, (std::vector<std::string>{"denied", "first"}));
  // The refusal of "denied" stays on record although a later interface opened, so this value alone
  // does not mean that OpenDevice failed.
  EXPECT_EQ(g_lastOpenError, hid_error::kAccessDenied);
}

TEST_F(TransportTest, OpenWithoutACommandCollectionLeavesNoDeviceOpen) {
  ListedBackend listed({{"mouse", kVendorId, kWiredProductId, kMouseUsagePage, kMouseUsage}});
  SetHidBackend(listed);
  EXPECT_FALSE(OpenDevice(kVendorId, kWiredProductId));
  // The fixture had already opened the mouse, so a null handle shows that a failed search also
  // gives up the earlier device.
  EXPECT_EQ(g_deviceHandle, nullptr);
  EXPECT_TRUE(listed.opened.empty());
  EXPECT_EQ(g_lastOpenError, hid_error::kOk);
}

}  // namespace
}  // namespace k5w
