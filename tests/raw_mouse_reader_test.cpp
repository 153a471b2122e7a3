/*
 * Checks RawMouseReader, which reads the receiver's mouse reports on a thread of its own and hands
 * them to a callback, against simulated devices. The fixture gathers what the callback gets under
 * a mutex, and the tests wait for a number of inputs before they look. A blocked read returns when
 * a report comes or the receiver leaves, so tests send motion or unplug it to let a thread end.
 */
#include "raw_mouse_reader.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <vector>

#include "sim_fixture.h"

namespace k5w {
namespace {

using sim::Unit;

// Bounds every wait for the reading thread, so that a fault fails the test instead of hanging it.
constexpr std::chrono::seconds kThreadLimit{10};

class RawMouseReaderTest : public test::SimFixture {
 protected:
  // The order matters: Stop keeps further reports from being handed on, and unplugging wakes a
  // read that still blocks. The wait comes last, before the mutex and the list go, since the
  // thread's callback uses both.
  ~RawMouseReaderTest() override {
    reader_.Stop();
    model_->Plug(Unit::Receiver, false);
    EXPECT_TRUE(reader_.WaitUntilStopped(kThreadLimit)) << "a reading thread did not end";
  }

  // Runs on the reading thread, so the list is changed under the lock.
  void Collect(const RawMouseInput& input) {
    std::lock_guard lock(mutex_);
    inputs_.push_back(input);
    arrived_.notify_all();
  }

  // Returns a copy made under the lock. A timeout fails the test but still returns what has come,
  // so callers check the size before they index.
  std::vector<RawMouseInput> WaitForInputs(size_t count) {
    std::unique_lock lock(mutex_);
    EXPECT_TRUE(arrived_.wait_for(lock, kThreadLimit, [&] { return inputs_.size() >= count; }))
        << inputs_.size() << " of " << count << " inputs arrived";
    return inputs_;
  }

  std::vector<RawMouseInput> Inputs() {
    std::lock_guard lock(mutex_);
    return inputs_;
  }

  // Builds the report expected for a motion, each axis as 16 bits with the low byte first. For -1
  // both bytes are 0xFF; for 3 they are 3 and 0.
  static std::vector<uint8_t> Motion(int8_t dx, int8_t dy) {
    const auto x = static_cast<uint8_t>(dx);
    const auto y = static_cast<uint8_t>(dy);
    const auto xHigh = static_cast<uint8_t>(dx < 0 ? 0xFF : 0);
    const auto yHigh = static_cast<uint8_t>(dy < 0 ? 0xFF : 0);
    return {sim::kMouseReportId, 0, x, xHigh, y, yHigh, 0, 0};
  }

  std::mutex mutex_;
  std::condition_variable arrived_;
  std::vector<RawMouseInput> inputs_;
  // Declared last, so the lock and list its callback uses are set up before it and destroyed after
  // it.
  RawMouseReader reader_{backend_, [this](const RawMouseInput& input) { Collect(input); }};
};

TEST_F(RawMouseReaderTest, HandsOnTheReceiversReportsInOrder) {
  PlugWired();
  PlugReceiver();
  ASSERT_EQ(reader_.Start(), RawMouseReader::StartResult::Started);
  EXPECT_TRUE(reader_.Running());
  // Sent first, so it would be the first input if the reader listened to the cable's mouse as
  // well.
  model_->SendMouseMotion(Unit::WiredMouse, 9, 9);
  model_->SendMouseMotion(Unit::Receiver, 1, -1);
  model_->SendMouseMotion(Unit::Receiver, 2, -2);
  model_->SendMouseMotion(Unit::Receiver, 3, -3);

  const std::vector<RawMouseInput> inputs = WaitForInputs(3);
  ASSERT_EQ(inputs.size(), 3u);
  EXPECT_EQ(inputs[0].report, Motion(1, -1));
  EXPECT_EQ(inputs[1].report, Motion(2, -2));
  EXPECT_EQ(inputs[2].report, Motion(3, -3));
  EXPECT_EQ(inputs[0].deviceName, "sim:receiver/mouse");
}

TEST_F(RawMouseReaderTest, WithoutReceiverThereIsNothingToStartYet) {
  EXPECT_EQ(reader_.Start(), RawMouseReader::StartResult::NoReceiver);
  // A mouse on the cable does not stand in for the receiver.
  PlugWired();
  EXPECT_EQ(reader_.Start(), RawMouseReader::StartResult::NoReceiver);
  EXPECT_FALSE(reader_.Running());
}

TEST_F(RawMouseReaderTest, ReceiverThatCannotBeOpenedIsAFailureUnlessAccessIsDenied) {
  PlugReceiver();
  model_->FailOpen(Unit::Receiver, hid_error::kGenFailure);
  EXPECT_EQ(reader_.Start(), RawMouseReader::StartResult::Failed);
  // The same device now fails with another error code, and only this one is reported as missing
  // access.
  model_->FailOpen(Unit::Receiver, hid_error::kAccessDenied);
  EXPECT_EQ(reader_.Start(), RawMouseReader::StartResult::NoAccess);
  EXPECT_FALSE(reader_.Running());
}

TEST_F(RawMouseReaderTest, ThreadEndsWhenTheReceiverLeavesAndStartsAgainOnItsReturn) {
  PlugReceiver();
  ASSERT_EQ(reader_.Start(), RawMouseReader::StartResult::Started);
  model_->Plug(Unit::Receiver, false);
  ASSERT_TRUE(reader_.WaitUntilStopped(kThreadLimit));
  EXPECT_FALSE(reader_.Running());

  // The same reader object serves again after its thread has ended by itself.
  PlugReceiver();
  ASSERT_EQ(reader_.Start(), RawMouseReader::StartResult::Started);
  model_->SendMouseMotion(Unit::Receiver, 4, 4);
  const std::vector<RawMouseInput> inputs = WaitForInputs(1);
  ASSERT_EQ(inputs.size(), 1u);
  EXPECT_EQ(inputs[0].report, Motion(4, 4));
}

TEST_F(RawMouseReaderTest, StartWhileRunningKeepsTheOneReader) {
  PlugReceiver();
  ASSERT_EQ(reader_.Start(), RawMouseReader::StartResult::Started);
  ASSERT_EQ(reader_.Start(), RawMouseReader::StartResult::Started);
  model_->SendMouseMotion(Unit::Receiver, 5, 5);
  WaitForInputs(1);
  // Ending the reading before the count gives a second thread's late input time to show up.
  model_->Plug(Unit::Receiver, false);
  ASSERT_TRUE(reader_.WaitUntilStopped(kThreadLimit));
  EXPECT_EQ(Inputs().size(), 1u) << "a second thread read the same report";
}

TEST_F(RawMouseReaderTest, StoppedReaderHandsNothingOnAndItsThreadEnds) {
  PlugReceiver();
  ASSERT_EQ(reader_.Start(), RawMouseReader::StartResult::Started);
  reader_.Stop();
  EXPECT_FALSE(reader_.Running());
  // The report wakes the blocked read; the thread must drop it and end.
  model_->SendMouseMotion(Unit::Receiver, 6, 6);
  ASSERT_TRUE(reader_.WaitUntilStopped(kThreadLimit));
  EXPECT_TRUE(Inputs().empty());
  // The receiver is still there, so it was the report and not an unplugging that let the thread
  // end.
  EXPECT_TRUE(model_->IsPlugged(Unit::Receiver));
}

TEST_F(RawMouseReaderTest, StartAfterStopReadsOnAFreshThreadWhileTheOldOneStillBlocks) {
  PlugReceiver();
  ASSERT_EQ(reader_.Start(), RawMouseReader::StartResult::Started);
  reader_.Stop();
  ASSERT_EQ(reader_.Start(), RawMouseReader::StartResult::Started);
  // One report is sent while the stopped thread may still be blocked; only the thread of the
  // second Start may hand it on.
  model_->SendMouseMotion(Unit::Receiver, 7, 7);
  WaitForInputs(1);
  model_->Plug(Unit::Receiver, false);
  ASSERT_TRUE(reader_.WaitUntilStopped(kThreadLimit));
  const std::vector<RawMouseInput> inputs = Inputs();
  ASSERT_EQ(inputs.size(), 1u) << "the stopped thread handed a report on";
  EXPECT_EQ(inputs[0].report, Motion(7, 7));
}

}  // namespace
}  // namespace k5w
