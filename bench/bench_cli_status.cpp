// Times k5wctl status against the simulated devices and against no device at all.
//
// With --simulate the run is dominated by the pauses the protocol mandates (each command's settle
// time); the figure printed is the wall time divided by their sum, so 1.00 would be a tool that
// spends no time of its own. Without a device the run is the tool's start-up and one search.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "private_runtime_dir.h"
#include "session_pauses.h"

extern char** environ;

namespace {

namespace pause = k5w::cli::pause;
using Clock = std::chrono::steady_clock;

constexpr int kSimulatedRuns = 5;
constexpr int kNoDeviceRuns = 20;
constexpr double kRatioGoal = 1.05;
constexpr double kNoDeviceGoalMs = 20.0;

// The pauses of a status refresh on the cable: GetMouseInfo, GetBatteryLevel, ReadConfigBlock.
constexpr int kWiredMandatedMs =
    pause::kWiredMouseInfo + pause::kWiredBattery + pause::kWiredConfigBlock;
// Through the receiver: a link check before each of the four reads, and GetDongleInfo's settle.
constexpr int kWirelessMandatedMs = 4 * pause::kLinkCheckSettle + pause::kDongleInfoSettle +
                                    pause::kWirelessMouseInfo + pause::kWirelessBattery +
                                    pause::kWirelessConfigBlock;

struct Timing {
  double meanMs = 0;
  double minMs = 0;
  double maxMs = 0;
  int lastExitCode = -1;
};

constexpr const char* kBaselineProgram = "/bin/true";

// Runs the program with the arguments and returns its exit code; output is discarded.
int RunOnce(const char* program, std::vector<std::string> arguments,
            const std::vector<std::string>& environment) {
  arguments.insert(arguments.begin(), program);
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  std::vector<std::string> variables = environment;
  std::vector<char*> envp;
  for (std::string& variable : variables) envp.push_back(variable.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

Timing Time(const char* program, const std::vector<std::string>& arguments,
            const std::vector<std::string>& environment, int runs) {
  Timing timing;
  double sum = 0;
  timing.minMs = 1e9;
  for (int run = 0; run < runs; ++run) {
    const Clock::time_point start = Clock::now();
    timing.lastExitCode = RunOnce(program, arguments, environment);
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    sum += ms;
    timing.minMs = std::min(timing.minMs, ms);
    timing.maxMs = std::max(timing.maxMs, ms);
  }
  timing.meanMs = sum / runs;
  return timing;
}

// The caller's environment with XDG_RUNTIME_DIR replaced, so the simulated state stays private.
std::vector<std::string> EnvironmentWithRuntimeDir(const std::string& runtimeDir) {
  std::vector<std::string> environment = {"XDG_RUNTIME_DIR=" + runtimeDir};
  for (char** variable = environ; *variable != nullptr; ++variable) {
    if (std::string(*variable).rfind("XDG_RUNTIME_DIR=", 0) != 0) environment.push_back(*variable);
  }
  return environment;
}

void ReportSimulated(const char* mode, int mandatedMs,
                     const std::vector<std::string>& environment) {
  const std::string option = std::string("--simulate=") + mode;
  const Timing timing = Time(K5WCTL_PATH, {option, "status"}, environment, kSimulatedRuns);
  std::printf(
      "k5wctl %s status: exit %d, mandated pauses %d ms, wall %.1f ms (mean of %d, min %.1f), "
      "ratio %.3f (min %.3f; goal %.2f or less)\n",
      option.c_str(), timing.lastExitCode, mandatedMs, timing.meanMs, kSimulatedRuns, timing.minMs,
      timing.meanMs / mandatedMs, timing.minMs / mandatedMs, kRatioGoal);
}

}  // namespace

int main() {
  const std::string runtimeDir = k5w::bench::MakePrivateRuntimeDir("bench-cli-status");
  if (runtimeDir.empty()) return 1;
  const std::vector<std::string> environment = EnvironmentWithRuntimeDir(runtimeDir);
  ReportSimulated("wired", kWiredMandatedMs, environment);
  ReportSimulated("wireless", kWirelessMandatedMs, environment);

  const Timing none = Time(K5WCTL_PATH, {"status"}, environment, kNoDeviceRuns);
  std::printf(
      "k5wctl status, no device: exit %d, wall %.1f ms (mean of %d, min %.1f, max %.1f; goal under "
      "%.0f ms)\n",
      none.lastExitCode, none.meanMs, kNoDeviceRuns, none.minMs, none.maxMs, kNoDeviceGoalMs);
  // What starting any process costs on this machine now, to read the figures above against.
  const Timing baseline = Time(kBaselineProgram, {}, environment, kNoDeviceRuns);
  std::printf("%s, for comparison: wall %.1f ms (mean of %d, min %.1f)\n", kBaselineProgram,
              baseline.meanMs, kNoDeviceRuns, baseline.minMs);
  std::filesystem::remove_all(runtimeDir);
  return 0;
}
