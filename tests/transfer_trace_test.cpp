/*
 * Checks the trace that TracingBackend writes around a HID backend: the text of single lines,
 * whole status runs, the results of failed commands, and input reports. The fixture puts the
 * tracing backend between the commands and the simulator and gathers its lines in a shared
 * TraceLines. Transfers are then compared with the simulator's own log, which SimulatorRecord
 * turns into the same kind of line. Both take their times from the virtual clock, so the lines can
 * be compared as exact text. Where a test has several cases, the collected lines are cleared
 * before each run, or earlier ones would count again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "commands.h"
#include "connection.h"
#include "device_ids.h"
#include "listener.h"
#include "sim_fixture.h"
#include "status_command.h"
#include "trace_lines.h"
#include "tracing_backend.h"
#include "transport.h"

namespace k5w::cli {
namespace {

using sim::TransferOp;
using sim::Unit;
using test::Lines;
using test::SimulatorRecord;

// The lines a trace wrote; shared with the sink, which listener threads may still call while
// the test ends.
class TraceLines {
 public:
  void Add(const std::string& line) {
    std::lock_guard lock(mutex_);
    lines_.push_back(line);
  }
  void Clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
  }
  // Hands out a copy made under the lock, so a test can walk the lines while a listener thread
  // adds more.
  Lines Get() const {
    std::lock_guard lock(mutex_);
    return lines_;
  }

 private:
  mutable std::mutex mutex_;
  Lines lines_;
};

class TransferTraceTest : public test::SimFixture {
 protected:
  // The members are complete before the constructor's body runs, so traced_ already wraps the
  // simulator's backend when the commands are switched to it.
  TransferTraceTest() { SetHidBackend(traced_); }

  Lines Traced() const { return lines_->Get(); }
  // Transfers and Results divide one trace between them: each line goes to exactly one of the two,
  // by the same pattern. Each call takes a new copy of the trace.
  Lines Transfers() const { return test::TransferLines(Traced()); }
  Lines Results() const { return test::ResultTexts(Traced()); }

  // The command prints into local streams, and its error text appears only when the exit code is
  // not kExitOk.
  int RunStatus() {
    std::ostringstream out;
    std::ostringstream err;
    CommandContext context{out, err};
    const int code = StatusCommand().Run(context, {});
    EXPECT_EQ(code, kExitOk) << err.str();
    return code;
  }

  // Must stay declared before traced_, whose initialiser copies this pointer into the sink. The
  // copy keeps the TraceLines alive for as long as the sink exists, even after the fixture has let
  // go of its own.
  std::shared_ptr<TraceLines> lines_ = std::make_shared<TraceLines>();
  TracingBackend traced_{backend_, [lines = lines_](const std::string& line) { lines->Add(line); }};
};

// The expected texts fix the column widths too. The time is right-aligned in 8 characters, so 1250
// has four spaces before it and 7 has seven.
TEST(TransferTraceLineTest, GivesTimeDeviceDirectionLengthBytesAndTheErrorInWords) {
  const uint8_t request[] = {0xA1, 0x0F, 0x01, 0x00};
  EXPECT_EQ(TransferLine(Millis{1250}, "receiver", TraceDirection::kWrite, request, 0),
            "    1250 ms  receiver  write     4  a10f0100");
  const uint8_t report[] = {0x05, 0xB4, 0x32, 0, 0, 0, 0, 0};
  EXPECT_EQ(TransferLine(Millis{7}, "wired", TraceDirection::kInput, report, 0),
            "       7 ms  wired     input     8  05b4320000000000");
  // A failed read still shows the buffer as it was prepared, here a1 00 with length 2, and the
  // error follows the bytes.
  const uint8_t prepared[] = {0xA1, 0x00};
  EXPECT_EQ(TransferLine(Millis{0}, "wired", TraceDirection::kRead, prepared, hid_error::kNotReady),
            "       0 ms  wired     read      2  a100  failed: error 21 (not ready)");
  EXPECT_EQ(InputEndLine(Millis{90}, "receiver"),
            "      90 ms  receiver  input        ended: the read failed or the device went");
}

// wired and receiver say which units are plugged in, and faults runs after that. results must
// match in full and in order, while shown holds fragments; an empty shown adds no check.
struct StatusCase {
  const char* name;
  bool wired;
  bool receiver;
  std::function<void(sim::SimModel&)> faults;
  Lines results;
  Lines shown;  // text that some transfer line must show
};

// Each transfer of a status run, busy re-reads and retries included, in the simulator's own
// record and in the trace alike; between them only the commands' results.
TEST_F(TransferTraceTest, TraceOfAStatusEqualsTheSimulatorsRecordLineForLine) {
  const Lines wiredResults = {"GetMouseInfo: status 0x01, done",
                              "GetBatteryLevel: status 0x01, done",
                              "ReadConfigBlock: status 0x01, done"};
  // Through the receiver a LinkCheck comes before each command, so four commands give eight
  // results. Over the cable there are three results, with no LinkCheck and no GetDongleInfo.
  const Lines wirelessResults = {
      "LinkCheck: status 0x01, done", "GetMouseInfo: status 0x01, done",
      "LinkCheck: status 0x01, done", "GetDongleInfo: status 0x01, done",
      "LinkCheck: status 0x01, done", "GetBatteryLevel: status 0x01, done",
      "LinkCheck: status 0x01, done", "ReadConfigBlock: status 0x01, done"};
  // With both units plugged in, the cable serves the mouse's three commands, and the receiver is
  // then asked only for its own information, after one LinkCheck: five results.
  Lines besideCable = wiredResults;
  besideCable.insert(besideCable.end(),
                     {"LinkCheck: status 0x01, done", "GetDongleInfo: status 0x01, done"});
  const StatusCase cases[] = {
      {"wired", true, false, [](sim::SimModel&) {}, wiredResults, {}},
      {"through the receiver", false, true, [](sim::SimModel&) {}, wirelessResults, {}},
      {"wired with the receiver beside it", true, true, [](sim::SimModel&) {}, besideCable, {}},
      {"through the receiver, busy and failing reads",
       false,
       true,
       [](sim::SimModel& model) {
         // The loop below has no ClearFaults call, so the one case that sets faults stands last
         // and cannot disturb another.
         model.SetProcessingTime(command_code::kGetBatteryLevel, Millis{700});
         model.FailTransfer(TransferOp::GetFeature, 3, hid_error::kNotReady);
         model.FailTransfer(TransferOp::SetFeature, 5, hid_error::kCrc);
       },
       wirelessResults,
       {"  a103", "failed: error 21 (not ready)", "failed: error 23 (damaged transfer)"}},
  };
  for (const StatusCase& c : cases) {
    SCOPED_TRACE(c.name);
    ResetDeviceGlobals();
    model_->Plug(Unit::WiredMouse, c.wired);
    model_->Plug(Unit::Receiver, c.receiver);
    c.faults(*model_);
    // The simulator's log and the trace are emptied at the same point, after the plugging and
    // before the run, so that both begin with the same transfer.
    model_->ClearLog();
    lines_->Clear();
    RunStatus();
    // The trace began at time 0 on the virtual clock, so its times are the clock's, as the
    // simulator records them.
    EXPECT_EQ(Transfers(), SimulatorRecord(model_->Log()));
    EXPECT_EQ(Results(), c.results);
    // Equal records alone would also pass if no fault had struck. These fragments prove that the
    // busy answer and both errors took place. The two spaces in "  a103" tie it to the start of
    // the bytes, where the report id a1 is followed by the busy status 03.
    for (const std::string& text : c.shown) {
      EXPECT_TRUE(std::ranges::any_of(Transfers(), [&](const std::string& line) {
        return line.find(text) != std::string::npos;
      })) << text;
    }
  }
}

struct ResultCase {
  const char* name;
  std::function<void(sim::SimModel&)> fault;
  std::string result;
};

// A failed command names the transfer that failed with its error, or the device's answer.
TEST_F(TransferTraceTest, ResultsSayInWordsHowEachCommandEnded) {
  // A failed write ends as status 0x02 and a failed read as 0x00. With 0x03 or 0x04 the transfers
  // worked and the status is the device's answer.
  const ResultCase cases[] = {
      {"done", [](sim::SimModel&) {}, "GetMouseInfo: status 0x01, done"},
      {"write failed",
       [](sim::SimModel& model) {
         model.FailTransfer(TransferOp::SetFeature, 0, hid_error::kGenFailure);
       },
       "GetMouseInfo: status 0x02, the write failed, error 31 (general failure)"},
      {"read failed",
       [](sim::SimModel& model) {
         // A read tries again after error 21, so it takes three failures to use up its attempts.
         // In the case above, error 31 is not retried and one failure is enough.
         model.FailTransfer(TransferOp::GetFeature, 0, hid_error::kNotReady, 3);
       },
       "GetMouseInfo: status 0x00, the read failed, error 21 (not ready)"},
      {"busy", [](sim::SimModel& model) { model.AnswerBusy(3); },
       "GetMouseInfo: status 0x03, the device stayed busy"},
      {"refused",
       [](sim::SimModel& model) { model.OverrideStatus(command_code::kGetMouseInfo, 0x04); },
       "GetMouseInfo: status 0x04, failed on the device"},
      {"unplugged", [](sim::SimModel& model) { model.Plug(Unit::WiredMouse, false); },
       "GetMouseInfo: status 0x02, the write failed, error 1167 (device not connected)"},
  };
  for (const ResultCase& c : cases) {
    SCOPED_TRACE(c.name);
    model_->ClearFaults();
    PlugWired();
    ASSERT_TRUE(OpenDevice(kVendorId, kWiredProductId));
    // The fault is set after opening, so that the command meets it and not OpenDevice. The
    // unplugged case needs this order most: its handle must have been opened while the mouse was
    // still there.
    c.fault(*model_);
    lines_->Clear();
    InfoReply info{};
    GetMouseInfo(info, 150);
    EXPECT_EQ(Results(), Lines{c.result});
  }
}

TEST_F(TransferTraceTest, TheTwoLinkChecksAreNamedApart) {
  PlugReceiver();
  ASSERT_TRUE(OpenDevice(kVendorId, kReceiverProductId));
  // The first check is refused with 0x08, so the success that CheckLink returns comes from its
  // second check, which the trace calls LinkCheckAlt.
  model_->OverrideStatus(command_code::kLinkCheck, 0x08, 1);
  EXPECT_EQ(CheckLink(), kStatusSuccess);
  EXPECT_EQ(Results(), (Lines{"LinkCheck: status 0x08, failed on the device",
                              "LinkCheckAlt: status 0x01, done"}));
}

TEST_F(TransferTraceTest, ACommandWithNoDeviceOpenIsTracedAsSuch) {
  InfoReply info{};
  EXPECT_EQ(GetDongleInfo(info), 2);
  // The result is the only line, as no transfer took place. Its device column holds "-", and its
  // time shows that the virtual clock had moved to 150 ms by then.
  ASSERT_EQ(Traced().size(), 1u);
  EXPECT_TRUE(Traced()[0].starts_with("     150 ms  -         result  ")) << Traced()[0];
  EXPECT_EQ(Results(), Lines{"GetDongleInfo: status 0x02, no device open"});
}

TEST_F(TransferTraceTest, InputReportsAreTracedAsTheyArriveAndTheirEndWhenTheDeviceGoes) {
  PlugReceiver();
  ConnectionState = Connection::Wireless;
  ASSERT_EQ(StartListener(), kListenerStarted);
  model_->SendEvent(Unit::Receiver, event_code::kBattery, 0x32);
  model_->SendEvent(Unit::Receiver, event_code::kIdentity, 0, 0x7F00);
  // An unplug ends the reads at once, reports still queued or not.
  for (int spin = 0; Traced().size() < 2 && spin < 1000000; ++spin) std::this_thread::yield();
  model_->Plug(Unit::Receiver, false);
  // The trace is complete only when the listeners have ended, since the line for the end of input
  // is written on their side.
  WaitForListenersToEnd();
  EXPECT_EQ(Traced(), SimulatorRecord(model_->Log()));
  // Written out by hand, because SimulatorRecord formats with the same functions as the trace. The
  // identity event's 0x7F00 travels low byte first, so its value 0 is followed by 00 7f.
  const Lines expected = {
      TransferLine(Millis{0}, "receiver", TraceDirection::kInput,
                   std::vector<uint8_t>{0x05, 0xB4, 0x32, 0, 0, 0, 0, 0}, 0),
      TransferLine(Millis{10}, "receiver", TraceDirection::kInput,
                   std::vector<uint8_t>{0x05, 0x0E, 0x00, 0x00, 0x7F, 0, 0, 0}, 0),
      InputEndLine(Millis{20}, "receiver"),
  };
  EXPECT_EQ(Traced(), expected);
}

// The raw mouse reader's handle of a node receives the event reports the listener's handle
// does, and the user's mouse movements besides.
TEST_F(TransferTraceTest, EachEventShowsOnceWhateverHandlesReadItAndMotionNotAtAll) {
  PlugReceiver();
  std::string eventPath;
  std::string mousePath;
  // The nodes are listed and opened through traced_, as a handle opened on the simulator directly
  // would leave no trace. The usage page tells the receiver's event node from its mouse node.
  for (const HidInterfaceInfo& info : traced_.Enumerate(kVendorId, kReceiverProductId)) {
    if (info.usagePage == kEventUsagePage) eventPath = info.path;
    if (info.usagePage == kMouseUsagePage) mousePath = info.path;
  }
  HidError error = hid_error::kOk;
  std::unique_ptr<HidDevice> first = traced_.Open(eventPath, error);
  std::unique_ptr<HidDevice> second = traced_.Open(eventPath, error);
  std::unique_ptr<HidDevice> mouse = traced_.Open(mousePath, error);
  ASSERT_TRUE(first && second && mouse);
  std::array<uint8_t, kInputReportSize> report{};

  model_->SendEvent(Unit::Receiver, event_code::kBattery, 0x40);
  model_->SendMouseMotion(Unit::Receiver, 3, -2);
  // second reads before first, so the battery line comes from its read. The reads of the same
  // report through the other handles must add nothing.
  EXPECT_EQ(second->Read(report), 8);
  EXPECT_EQ(first->Read(report), 8);
  EXPECT_GT(mouse->Read(report), 0);
  const std::string battery =
      TransferLine(Millis{0}, "receiver", TraceDirection::kInput,
                   std::vector<uint8_t>{0x05, 0xB4, 0x40, 0, 0, 0, 0, 0}, 0);
  EXPECT_EQ(Traced(), Lines{battery});

  // The handle that traced goes; the other takes over.
  second.reset();
  model_->SendEvent(Unit::Receiver, event_code::kBattery, 0x41);
  EXPECT_EQ(first->Read(report), 8);
  // The trace was not cleared, so two lines are the earlier 0x40 report and this one.
  EXPECT_EQ(Traced().size(), 2u);
  EXPECT_NE(Traced().back().find("05b4410000000000"), std::string::npos) << Traced().back();
}

TEST(TracingBackendTest, TakesNoCommandResultsOnceDestroyed) {
  auto lines = std::make_shared<TraceLines>();
  {
    // traced is never made the current backend here, yet it receives the command's result: being
    // alive is enough. The inner block ends its life before the second LinkCheck, after which the
    // count must still be 1.
    TracingBackend traced(GetHidBackend(), [lines](const std::string& line) { lines->Add(line); });
    EXPECT_EQ(LinkCheck(), 0xFF);
    EXPECT_EQ(lines->Get().size(), 1u);
  }
  EXPECT_EQ(LinkCheck(), 0xFF);
  EXPECT_EQ(lines->Get().size(), 1u);
}

}  // namespace
}  // namespace k5w::cli
