#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/resource.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "command_names.h"
#include "listener.h"
#include "main_window_fixture.h"
#include "trace_lines.h"
#include "trace_sink.h"
#include "tracing_backend.h"

namespace k5w {
namespace {

namespace fs = std::filesystem;
using sim::Unit;
using test::Lines;

// The window with its device traffic traced to a file, as --trace=FILE sets it up.
class MainWindowTraceTest : public test::MainWindowFixture {
 protected:
  ~MainWindowTraceTest() override { fs::remove_all(dir_); }

  TransferTrace::LineSink Sink() {
    std::string error;
    TransferTrace::LineSink sink = OpenTraceSink((dir_ / "trace.log").string(), error);
    EXPECT_TRUE(sink) << error;
    return sink;
  }

  Lines FileLines() const {
    std::ifstream file(dir_ / "trace.log");
    Lines lines;
    for (std::string line; std::getline(file, line);) lines.push_back(line);
    return lines;
  }

  // Each command written, by name, in the order written: one result follows each.
  Lines CommandsWritten() {
    Lines names;
    for (const sim::TransferRecord& record : model_->Log()) {
      if (record.op == sim::TransferOp::SetFeature && record.error == hid_error::kOk) {
        names.push_back(CommandName(record.bytes[1], record.bytes[2]) + ": status 0x01, done");
      }
    }
    return names;
  }

  static fs::path MakeDir() {
    std::string pattern = (fs::temp_directory_path() / "k5w-trace-XXXXXX").string();
    return mkdtemp(pattern.data());
  }

  fs::path dir_ = MakeDir();
  // Installed after the fixture's own backend, so the window opens its devices through it.
  InstalledBackend installed_{counter_, Sink()};
};

TEST_F(MainWindowTraceTest, WiredStartUpAndAnEventAreInTheFileAsTheSimulatorRecordsThem) {
  PlugWired();
  Start();
  model_->SendEvent(Unit::WiredMouse, event_code::kBattery, 100);
  // The simulator records the report before the listener traces it.
  ASSERT_TRUE(WaitUntil([this] {
    return Text(kBatteryLabel) == "100%" &&
           test::TransferLines(FileLines()).size() == model_->Log().size();
  }));
  const Lines trace = FileLines();
  EXPECT_EQ(test::TransferLines(trace), test::SimulatorRecord(model_->Log()));
  EXPECT_EQ(test::ResultTexts(trace), CommandsWritten());
  EXPECT_EQ(test::ResultTexts(trace),
            (Lines{"GetMouseInfo: status 0x01, done", "GetBatteryLevel: status 0x01, done",
                   "ReadConfigBlock: status 0x01, done"}));
  EXPECT_NE(trace.back().find("  input     8  05b4640000000000"), std::string::npos)
      << trace.back();
}

TEST_F(MainWindowTraceTest, WirelessStartUpIsInTheFileAsTheSimulatorRecordsIt) {
  PlugReceiver();
  Start();
  const Lines trace = FileLines();
  EXPECT_EQ(Text(kConnectionLabel), "Wireless");
  EXPECT_EQ(test::TransferLines(trace), test::SimulatorRecord(model_->Log()));
  EXPECT_EQ(test::ResultTexts(trace), CommandsWritten());
  EXPECT_EQ(test::ResultTexts(trace),
            (Lines{"LinkCheck: status 0x01, done", "GetDongleInfo: status 0x01, done",
                   "LinkCheck: status 0x01, done", "GetMouseInfo: status 0x01, done",
                   "LinkCheck: status 0x01, done", "GetBatteryLevel: status 0x01, done",
                   "LinkCheck: status 0x01, done", "ReadConfigBlock: status 0x01, done"}));
}

// A file that stops taking lines (here at the size limit of the process) ends the trace at the
// first line lost, with one message in the system's words.
TEST(TraceFileTest, ALostLineEndsTheTraceAndIsReportedOnce) {
  std::string pattern = (fs::temp_directory_path() / "k5w-trace-XXXXXX").string();
  const fs::path dir = mkdtemp(pattern.data());
  const fs::path path = dir / "trace\n.log";
  std::string error;
  const TransferTrace::LineSink sink = OpenTraceSink(path.string(), error);
  ASSERT_TRUE(sink) << error;
  const std::string line(59, 'x');  // 60 bytes with its line feed
  constexpr rlim_t kLimit = 100;

  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit limited = saved;
  limited.rlim_cur = kLimit;
  // Past the limit a write fails with EFBIG instead of the signal ending the process.
  const sighandler_t savedHandler = signal(SIGXFSZ, SIG_IGN);
  std::ostringstream err;
  std::streambuf* const savedErr = std::cerr.rdbuf(err.rdbuf());
  setrlimit(RLIMIT_FSIZE, &limited);
  sink(line);
  sink(line);  // written in part, then refused
  setrlimit(RLIMIT_FSIZE, &saved);
  sink(line);
  std::cerr.rdbuf(savedErr);
  signal(SIGXFSZ, savedHandler);

  EXPECT_EQ(err.str(), "k5w-config: cannot write the trace to " + dir.string() +
                           "/trace\\n.log: " + std::strerror(EFBIG) + "; tracing stops\n");
  EXPECT_EQ(fs::file_size(path), kLimit);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace k5w
