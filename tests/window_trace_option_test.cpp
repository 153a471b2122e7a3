/*
 * Checks where the trace option and its environment variable send the trace, what a traced
 * start-up writes, and which targets are refused. The parsing test calls the option functions
 * directly. Most other tests run the program inside this process through RunProgram, with the
 * fixture's temporary folder holding the trace file. Two tests start the built program as a child
 * instead, because they need closed standard streams or have to survive a program that hangs.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>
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
#include "scoped_variable.h"
#include "shared_sim_state.h"
#include "sim_state_file.h"
#include "trace_lines.h"
#include "updater_app.h"

// POSIX leaves it to the program to declare this. It is handed to posix_spawn so that the child
// inherits the variables of this process.
extern char** environ;

namespace k5w {
namespace {

namespace fs = std::filesystem;
using test::Lines;

// Far longer than a start that ends before any window is shown.
constexpr int kProgramTimeoutMs = 60000;

// A file that is missing or cannot be opened reads as "", the same as an empty one, so a caller
// that must tell them apart checks for existence as well.
std::string FileText(const fs::path& path) {
  std::ifstream file(path);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// On a parse error the test is marked as failed and default options come back, so the caller's
// remaining expectations still run.
AppOptions Parse(std::vector<std::string> arguments) {
  const std::variant<AppOptions, std::string> parsed = ParseAppOptions(arguments);
  if (const auto* error = std::get_if<std::string>(&parsed)) ADD_FAILURE() << *error;
  return std::holds_alternative<AppOptions>(parsed) ? std::get<AppOptions>(parsed) : AppOptions{};
}

TEST(WindowTraceOptionTest, TheCommandLineOrElseTheEnvironmentNamesWhereTheTraceGoes) {
  EXPECT_FALSE(Parse({"--simulate"}).trace.has_value());
  // The trace has three states: no value means none was asked for, an empty string is --trace
  // without a file, and other text is the file's name. "--trace=" with nothing after it is an
  // error rather than the second state.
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
  // The option wins over the variable even when it names no file: --trace with /tmp/menu.log in
  // the variable stays "". An empty variable counts as an unset one.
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
  // This body runs before the members are destroyed, so the private runtime folder is still in
  // place while the device globals are reset.
  ~WindowTraceAppTest() override {
    ResetDeviceGlobals();
    fs::remove_all(dir_);
  }

  // Outlives the listener threads that each run leaves blocked on its simulated device.
  static VirtualClock& Clock() {
    static VirtualClock clock;
    return clock;
  }

  // Returns the program's exit code. The timer with interval 0 fires whenever the event loop has
  // nothing else to do, so the window is looked at again and again until it is visible and no
  // longer busy. g_mainWindow is null until there is a window, hence the first condition. A run
  // that ends before its event loop starts never needs the closer.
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
    // mkdtemp writes the folder's final name over the six X's, so it needs a buffer that can be
    // changed. The path returned is a copy, made before the buffer goes.
    std::string pattern = (fs::temp_directory_path() / "k5w-app-trace-XXXXXX").string();
    return mkdtemp(pattern.data());
  }

  test::PrivateRuntimeDir runtimeDir_;
  MessageBoxSeam::Recorder boxes_ = MessageBoxSeam::Record();
  fs::path dir_ = MakeDir();
};

TEST_F(WindowTraceAppTest, TheTraceAskedForHoldsTheStartUpsTransfersAndResultsOnly) {
  // A line is either a transfer, such as "12 ms  wired  read  17  08a0", or a result, such as "12
  // ms  wired  result  ReadConfigBlock: status 0x01, done". regex_match takes the whole line, so a
  // result with another status, or any further text, fails.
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
      // The path is passed as the variable's value would be, without changing the environment of
      // the test process.
      TakeTraceVariable(options, TracePath().c_str());
    } else {
      options.trace = TracePath();
    }
    EXPECT_EQ(RunProgram(options), 0);
    const Lines trace = FileLines();
    for (const std::string& line : trace) EXPECT_TRUE(std::regex_match(line, traceLine)) << line;
    EXPECT_EQ(test::ResultTexts(trace).size(), c.results);
    // The window closes only after the start-up's reads have ended, so the last result can be
    // named exactly.
    EXPECT_EQ(test::ResultTexts(trace).back(), "ReadConfigBlock: status 0x01, done");
    // What the user's devices did is for the user's eyes only.
    EXPECT_EQ(fs::status(TracePath()).permissions(),
              fs::perms::owner_read | fs::perms::owner_write);
    // The next case must create the file anew, so that its lines and permissions are its own.
    fs::remove(TracePath());
  }
}

TEST_F(WindowTraceAppTest, ASecondCopyLeavesTheRunningCopysTraceAlone) {
  std::ofstream(TracePath()) << "the running copy's trace\n";
  // The lock held here until the test ends plays the running copy. The program has to find it
  // taken before it opens the trace file, since opening that for writing would empty it. Giving
  // way to the other copy is a normal end, with code 0.
  InstanceLock runningCopy;
  ASSERT_TRUE(runningCopy.Acquire());
  AppOptions options;
  options.simulate = SimulatedPlugging::kWired;
  options.trace = TracePath();
  EXPECT_EQ(RunProgram(options), 0);
  EXPECT_EQ(FileLines(), Lines{"the running copy's trace"});
}

// Only a regular file or a new one is written: nothing a name leads to is emptied or waited
// for. The name is shown with its control characters escaped.
TEST_F(WindowTraceAppTest, ATraceFileThatCannotBeWrittenEndsTheProgramWith2) {
  std::ofstream(dir_ / "kept.log") << "the user's own\n";
  // One link leads to a file with content and one to a name that does not exist. Following the
  // first would empty the user's file, following the second would create made.log; the checks
  // after the loop look for both.
  fs::create_symlink(dir_ / "kept.log", dir_ / "link.log");
  fs::create_symlink(dir_ / "made.log", dir_ / "dangling.log");
  fs::create_directory(dir_ / "folder");
  struct Case {
    std::string target;
    std::string shown;
    std::string cause;
  };
  const std::string missing = (dir_ / "missing" / "trace.log").string();
  // The folder's name begins with the single byte ESC, which the message must show as the four
  // characters \x1b. The folder does not exist, so the cause is the same as for the plain missing
  // one.
  const std::string escape = (dir_ / "\x1b[2J" / "trace.log").string();
  // /dev/full can be opened but fails each write for lack of space. The cause expected for it
  // shows that it is turned away for its type, before anything is written.
  const Case cases[] = {
      // The system's words, in the user's language.
      {missing, missing, std::strerror(ENOENT)},
      {escape, (dir_ / "\\x1b[2J" / "trace.log").string(), std::strerror(ENOENT)},
      {(dir_ / "link.log").string(), (dir_ / "link.log").string(), "Is a symbolic link"},
      {(dir_ / "dangling.log").string(), (dir_ / "dangling.log").string(), "Is a symbolic link"},
      {(dir_ / "folder").string(), (dir_ / "folder").string(), std::strerror(EISDIR)},
      {"/dev/full", "/dev/full", "Not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    AppOptions options;
    options.simulate = SimulatedPlugging::kWired;
    options.trace = c.target;
    std::ostringstream err;
    // The message goes to std::cerr, whose buffer is swapped for the run alone. It is put back
    // before err is destroyed, or std::cerr would be left with a dangling buffer.
    std::streambuf* const saved = std::cerr.rdbuf(err.rdbuf());
    const int code = RunProgram(options);
    std::cerr.rdbuf(saved);
    EXPECT_EQ(code, 2);
    EXPECT_EQ(err.str(),
              "k5w-config: cannot write the trace to " + c.shown + ": " + c.cause + "\n");
    // The copy ended and let go of the instance lock.
    EXPECT_TRUE(InstanceLock().Acquire());
  }
  EXPECT_FALSE(fs::exists(missing));
  EXPECT_EQ(FileText(dir_ / "kept.log"), "the user's own\n");
  EXPECT_FALSE(fs::exists(dir_ / "made.log"));
  EXPECT_TRUE(fs::is_empty(dir_ / "folder"));
}

// Started with standard output and error closed, the window finds them taken by /dev/null before
// it opens anything: its lock files and the simulated devices' state never get their numbers,
// and what --trace writes goes nowhere.
TEST_F(WindowTraceAppTest, ClosedStandardStreamsAreNeverAFileTheWindowOpens) {
  std::vector<std::string> arguments = {K5W_CONFIG_PATH, "--simulate=wired", "--trace"};
  // The pointers lead into the strings of arguments, which therefore must stay unchanged until the
  // spawn. The list ends with a null pointer, as posix_spawn requires.
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  test::ScopedVariable platform("QT_QPA_PLATFORM", "offscreen");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The descriptors are closed in the child only, before the program starts there; this process
  // keeps its own.
  posix_spawn_file_actions_addclose(&actions, STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, STDERR_FILENO);
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&actions);

  // The simulated devices' lock is first taken for the start-up's exchanges, which are traced.
  const fs::path lock = sim::LockPathFor(sim::SimStatePath().value());
  // A newly opened file gets the lowest free number, so a program that left 1 and 2 free would by
  // now have given them to its own files. A timeout does not end the test here, because the child
  // still has to be killed below.
  EXPECT_TRUE(QTest::qWaitFor([&] { return fs::exists(lock); }, kProgramTimeoutMs));
  const std::string fds = "/proc/" + std::to_string(pid) + "/fd/";
  std::error_code error;
  EXPECT_EQ(fs::read_symlink(fds + "1", error), "/dev/null") << error.message();
  EXPECT_EQ(fs::read_symlink(fds + "2", error), "/dev/null") << error.message();
  kill(pid, SIGKILL);
  // Collects the killed child, which would otherwise stay behind as a zombie.
  waitpid(pid, nullptr, 0);
  // Text here would mean that the lock file had received a standard stream's number and the trace
  // with it.
  EXPECT_EQ(FileText(lock), "");
}

// Opening a pipe for writing would wait for a reader: the whole program, with no window shown.
TEST_F(WindowTraceAppTest, APipeAsTraceFileIsRefusedAtOnce) {
  const std::string fifo = (dir_ / "trace.fifo").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    const char* name;
    QStringList arguments;
    const char* variable;
  };
  const Case cases[] = {
      {"--trace=FILE", {"--simulate=wired", QString::fromStdString("--trace=" + fifo)}, nullptr},
      {"K5W_TRACE", {"--simulate=wired"}, fifo.c_str()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    if (c.variable != nullptr) environment.insert(kTraceVariable, c.variable);
    program.setProcessEnvironment(environment);
    program.start(K5W_CONFIG_PATH, c.arguments);
    ASSERT_TRUE(program.waitForStarted());
    // A program stuck in opening the pipe is killed and reported after the timeout, and the other
    // case still runs.
    if (!program.waitForFinished(kProgramTimeoutMs)) {
      program.kill();
      program.waitForFinished();
      ADD_FAILURE() << "k5w-config still runs";
      continue;
    }
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 2);
    EXPECT_EQ(program.readAllStandardError().toStdString(),
              "k5w-config: cannot write the trace to " + fifo + ": Not a regular file\n");
  }
}

}  // namespace
}  // namespace k5w
