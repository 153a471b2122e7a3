#include <gtest/gtest.h>

#include <stdlib.h>

#include <QObject>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "clock.h"
#include "command_line.h"
#include "device_globals.h"
#include "instance_lock.h"
#include "main_window_fixture.h"
#include "message_box.h"
#include "trace_lines.h"
#include "updater_app.h"

namespace k5w {
namespace {

namespace fs = std::filesystem;
using test::Lines;

AppOptions Parse(std::vector<std::string> arguments) {
  const std::variant<AppOptions, std::string> parsed = ParseAppOptions(arguments);
  if (const auto* error = std::get_if<std::string>(&parsed)) ADD_FAILURE() << *error;
  return std::holds_alternative<AppOptions>(parsed) ? std::get<AppOptions>(parsed) : AppOptions{};
}

TEST(WindowTraceOptionTest, TheCommandLineOrElseTheEnvironmentNamesWhereTheTraceGoes) {
  EXPECT_FALSE(Parse({"--simulate"}).trace.has_value());
  EXPECT_EQ(Parse({"--trace"}).trace, "");
  EXPECT_EQ(Parse({"--trace=/tmp/k5w.log", "--simulate=wired"}).trace, "/tmp/k5w.log");
  const std::vector<std::string> empty = {"--trace="};
  EXPECT_EQ(std::get<std::string>(ParseAppOptions(empty)),
            "k5w-config: --trace= needs a file name");

  struct VariableCase {
    std::vector<std::string> arguments;
    const char* value;
    std::optional<std::string> trace;
  };
  const VariableCase cases[] = {
      {{}, "/tmp/menu.log", "/tmp/menu.log"},
      {{"--trace=/tmp/option.log"}, "/tmp/menu.log", "/tmp/option.log"},
      {{"--trace"}, "/tmp/menu.log", ""},
      {{}, "", std::nullopt},
      {{}, nullptr, std::nullopt},
  };
  for (const VariableCase& c : cases) {
    AppOptions options = Parse(c.arguments);
    TakeTraceVariable(options, c.value);
    EXPECT_EQ(options.trace, c.trace) << (c.value ? c.value : "(unset)");
  }
}

// The whole program as main runs it, on the simulated devices and a virtual clock. The window
// is closed once the device reads of its start-up have ended (closing earlier would stop them).
class WindowTraceAppTest : public ::testing::Test {
 protected:
  WindowTraceAppTest() { SetClock(Clock()); }
  ~WindowTraceAppTest() override {
    ResetDeviceGlobals();
    fs::remove_all(dir_);
  }

  // Outlives the listener threads that each run leaves blocked on its simulated device.
  static VirtualClock& Clock() {
    static VirtualClock clock;
    return clock;
  }

  static int RunProgram(const AppOptions& options) {
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [] {
      if (g_mainWindow != nullptr && g_mainWindow->isVisible() && !g_mainWindow->Busy()) {
        g_mainWindow->close();
      }
    });
    closer.start(0);
    return CUpdaterApp(options).Run();
  }

  std::string TracePath() const { return (dir_ / "trace.log").string(); }
  Lines FileLines() const {
    std::ifstream file(TracePath());
    Lines lines;
    for (std::string line; std::getline(file, line);) lines.push_back(line);
    return lines;
  }

  static fs::path MakeDir() {
    std::string pattern = (fs::temp_directory_path() / "k5w-app-trace-XXXXXX").string();
    return mkdtemp(pattern.data());
  }

  test::PrivateRuntimeDir runtimeDir_;
  MessageBoxSeam::Recorder boxes_ = MessageBoxSeam::Record();
  fs::path dir_ = MakeDir();
};

TEST_F(WindowTraceAppTest, TheTraceAskedForHoldsTheStartUpsTransfersAndResultsOnly) {
  const std::regex traceLine(R"( *\d+ ms  (wired|receiver) +(write|read|input) +\d+  [0-9a-f]+)"
                             R"(|( *\d+ ms  (wired|receiver) +result +\w+: status 0x01, done))");
  struct Case {
    const char* name;
    SimulatedPlugging plugging;
    bool fromEnvironment;
    size_t results;
  };
  const Case cases[] = {
      {"wired, --trace=FILE", SimulatedPlugging::kWired, false, 3},
      {"through the receiver, K5W_TRACE", SimulatedPlugging::kWireless, true, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AppOptions options;
    options.simulate = c.plugging;
    if (c.fromEnvironment) {
      TakeTraceVariable(options, TracePath().c_str());
    } else {
      options.trace = TracePath();
    }
    EXPECT_EQ(RunProgram(options), 0);
    const Lines trace = FileLines();
    for (const std::string& line : trace) EXPECT_TRUE(std::regex_match(line, traceLine)) << line;
    EXPECT_EQ(test::ResultTexts(trace).size(), c.results);
    EXPECT_EQ(test::ResultTexts(trace).back(), "ReadConfigBlock: status 0x01, done");
  }
}

TEST_F(WindowTraceAppTest, ASecondCopyLeavesTheRunningCopysTraceAlone) {
  std::ofstream(TracePath()) << "the running copy's trace\n";
  InstanceLock runningCopy;
  ASSERT_TRUE(runningCopy.Acquire());
  AppOptions options;
  options.simulate = SimulatedPlugging::kWired;
  options.trace = TracePath();
  EXPECT_EQ(RunProgram(options), 0);
  EXPECT_EQ(FileLines(), Lines{"the running copy's trace"});
}

TEST_F(WindowTraceAppTest, ATraceFileThatCannotBeWrittenEndsTheProgramWith2) {
  AppOptions options;
  options.simulate = SimulatedPlugging::kWired;
  options.trace = (dir_ / "missing" / "trace.log").string();
  std::ostringstream err;
  std::streambuf* const saved = std::cerr.rdbuf(err.rdbuf());
  const int code = RunProgram(options);
  std::cerr.rdbuf(saved);
  EXPECT_EQ(code, 2);
  // The system's words, in the user's language.
  EXPECT_EQ(err.str(), "k5w-config: cannot write the trace to " + *options.trace + ": " +
                           std::strerror(ENOENT) + "\n");
  EXPECT_FALSE(fs::exists(*options.trace));
  // The copy ended and let go of the instance lock.
  EXPECT_TRUE(InstanceLock().Acquire());
}

}  // namespace
}  // namespace k5w
