#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <ostream>
#include <sstream>
#include <thread>

#include "device_ids.h"
#include "json_parser.h"
#include "listener.h"
#include "sim_fixture.h"
#include "watch_command.h"

namespace k5w::cli {
namespace {

using sim::Unit;

// A stream the listener thread writes while the test reads it.
class SharedText : public std::stringbuf {
 public:
  std::string Text() {
    std::lock_guard lock(mutex_);
    return str();
  }

 protected:
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    std::lock_guard lock(mutex_);
    return std::stringbuf::xsputn(s, n);
  }
  int_type overflow(int_type c) override {
    std::lock_guard lock(mutex_);
    return std::stringbuf::overflow(c);
  }

 private:
  std::recursive_mutex mutex_;  // xsputn may call overflow
};

// Passes time at once like the virtual clock, but keeps no record of the pauses: the watch
// looks for its end in a loop, and a record of every look would grow without bound.
class UnrecordedClock final : public Clock {
 public:
  void Sleep(Millis duration) override {
    now_ += duration.count();
    std::this_thread::yield();
  }
  Millis Now() const override { return Millis{now_.load()}; }

 private:
  std::atomic<int64_t> now_{0};
};

// The watch runs on a thread of its own; the mouse on its cable opens without commands, so the
// simulated devices need no virtual time.
class WatchCommandTest : public test::SimFixture {
 protected:
  WatchCommandTest() { SetClock(watchClock_); }
  ~WatchCommandTest() override {
    if (watch_.joinable()) {
      stop_ = true;
      watch_.join();
    }
    // No listener thread may still be pausing on watchClock_ when it goes.
    model_->Plug(Unit::WiredMouse, false);
    WaitForListenersToEnd();
    SetClock(clock_);
  }

  void StartWatch(bool json) {
    watch_ = std::thread([this, json] {
      CommandContext context{out_, err_, json, &stop_};
      exitCode_ = WatchCommand().Run(context, {});
      ended_ = true;
    });
    // Reports sent before the listener has opened the event interface would find no reader.
    WaitFor([] { return ListenerThreadCount() > 0; });
  }

  template <typename Condition>
  static void WaitFor(Condition condition) {
    for (int spin = 0; !condition() && spin < 1000000; ++spin) std::this_thread::yield();
    ASSERT_TRUE(condition());
  }

  void WaitForLines(int lines) {
    WaitFor([&] {
      const std::string text = outText_.Text();
      return std::count(text.begin(), text.end(), '\n') >= lines;
    });
  }

  void Finish() { watch_.join(); }

  UnrecordedClock watchClock_;
  SharedText outText_;
  std::ostream out_{&outText_};
  std::ostringstream err_;
  std::atomic<bool> stop_{false};
  std::thread watch_;
  int exitCode_ = -1;
  std::atomic<bool> ended_ = false;
};

TEST_F(WatchCommandTest, PrintsEachReportUntilStoppedThenEndsWithExit0) {
  PlugWired();
  StartWatch(false);
  model_->SendEvent(Unit::WiredMouse, 0xB4, 120);
  model_->SendEvent(Unit::WiredMouse, 0x06, 4);
  model_->SendEvent(Unit::WiredMouse, 0x0E, 0, 0x7F00);
  model_->SendEvent(Unit::WiredMouse, 0xB1, 0xF0);
  model_->SendEvent(Unit::WiredMouse, 0x42, 1, 0x0203);
  WaitForLines(5);
  stop_ = true;
  Finish();
  EXPECT_EQ(exitCode_, kExitOk);
  EXPECT_EQ(outText_.Text(),
            "battery  100%\n"
            "polling-rate  2000Hz\n"
            "identity  another mouse (0x7F00)\n"
            "link  lost (0xF0)\n"
            "report 0x42, argument 0x01, value 0x0203\n");
}

TEST_F(WatchCommandTest, PrintsOneJsonObjectPerLineAndEndsWithExit1WhenTheDeviceGoes) {
  PlugWired();
  StartWatch(true);
  model_->SendEvent(Unit::WiredMouse, 0xB4, 80);
  WaitForLines(1);
  model_->Plug(Unit::WiredMouse, false);
  Finish();
  EXPECT_EQ(exitCode_, kExitDeviceFailure);
  EXPECT_NE(err_.str().find("the device is gone."), std::string::npos) << err_.str();
  const std::string line = outText_.Text();
  const JsonParseResult parsed = ParseJson(line.substr(0, line.find('\n')));
  ASSERT_TRUE(parsed.value.has_value()) << parsed.error;
  EXPECT_EQ(parsed.value->at("event"), "battery");
  EXPECT_EQ(parsed.value->at("argument"), 80);
  EXPECT_EQ(parsed.value->at("text"), "Charging");
}

// Nothing printed would arrive any more: the watch ends by itself, for k5wctl to say why.
TEST_F(WatchCommandTest, EndsWithExit2WhenAReportCannotBePrinted) {
  PlugWired();
  StartWatch(false);
  out_.setstate(std::ios::badbit);
  model_->SendEvent(Unit::WiredMouse, 0xB4, 120);
  WaitFor([this] { return ended_.load(); });
  EXPECT_EQ(exitCode_, kExitBadInput);
}

}  // namespace
}  // namespace k5w::cli
