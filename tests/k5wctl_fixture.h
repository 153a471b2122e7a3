#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "json_parser.h"

extern char** environ;

namespace k5w::test {

struct ProcessResult {
  int exitCode = -1;
  std::string out;
  std::string err;
};

inline std::string ReadText(const std::filesystem::path& path) {
  std::ifstream file(path);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// Runs the built k5wctl with a runtime directory of the test's own, so that each test starts
// with a fresh simulated device.
class K5wctlFixture : public ::testing::Test {
 protected:
  static constexpr int kClosed = -1;

  K5wctlFixture() {
    char pattern[] = "/tmp/k5wctl-e2e-XXXXXX";
    dir_ = mkdtemp(pattern);
    runtimeDir_ = dir_;
  }
  ~K5wctlFixture() override { std::filesystem::remove_all(dir_); }

  // Starts `--simulate=wired watch` with its standard output on out (which it takes over) and
  // returns once the watch says that it has begun, which it does once its signals are caught:
  // its process ID, the read end of its standard error in err, and what it said.
  pid_t StartWatch(int out, int& err, std::string& said) {
    int errPipe[2];
    if (pipe2(errPipe, O_CLOEXEC) != 0) return -1;
    const int in = open("/dev/null", O_RDONLY | O_CLOEXEC);
    const pid_t pid = Start({"--simulate=wired", "watch"}, in, out, errPipe[1]);
    for (int fd : {in, out, errPipe[1]}) close(fd);
    char buffer[256];
    ssize_t got = 0;
    while (!said.ends_with("Ctrl+C stops.\n") &&
           (got = read(errPipe[0], buffer, sizeof buffer)) > 0) {
      said.append(buffer, static_cast<size_t>(got));
    }
    err = errPipe[0];
    return pid;
  }

  // Starts k5wctl with its standard streams on the descriptors given; kClosed leaves one closed.
  pid_t Start(std::vector<std::string> arguments, int in, int out, int err) {
    arguments.insert(arguments.begin(), K5WCTL_PATH);
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::vector<std::string> environment = {"XDG_RUNTIME_DIR=" + runtimeDir_.string()};
    for (const auto& [name, value] : variables_) {
      if (value) environment.push_back(name + "=" + *value);
    }
    for (char** variable = environ; *variable != nullptr; ++variable) {
      const std::string_view entry(*variable);
      const std::string name(entry.substr(0, entry.find('=')));
      if (name != "XDG_RUNTIME_DIR" && !variables_.contains(name)) environment.push_back(*variable);
    }
    std::vector<char*> envp;
    for (std::string& variable : environment) envp.push_back(variable.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const int streams[][2] = {{in, STDIN_FILENO}, {out, STDOUT_FILENO}, {err, STDERR_FILENO}};
    for (const auto& [fd, stream] : streams) {
      if (fd == kClosed) {
        posix_spawn_file_actions_addclose(&actions, stream);
      } else {
        posix_spawn_file_actions_adddup2(&actions, fd, stream);
      }
    }
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    EXPECT_EQ(spawned, 0) << "cannot run " << K5WCTL_PATH;
    return spawned == 0 ? pid : -1;
  }

  static int ExitCodeOf(pid_t pid) {
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // Runs k5wctl to its end; standard input reads the file named, else nothing.
  ProcessResult K5wctl(std::vector<std::string> arguments,
                       const std::filesystem::path& input = "/dev/null") {
    const std::filesystem::path outPath = dir_ / "stdout";
    const std::filesystem::path errPath = dir_ / "stderr";
    const int in = open(input.c_str(), O_RDONLY | O_CLOEXEC);
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ProcessResult run;
    run.exitCode = ExitCodeOf(Start(std::move(arguments), in, out, err));
    for (int fd : {in, out, err}) close(fd);
    run.out = ReadText(outPath);
    run.err = ReadText(errPath);
    std::filesystem::remove(outPath);
    std::filesystem::remove(errPath);
    return run;
  }

  // Runs k5wctl expecting success and returns what it printed.
  std::string Ok(std::vector<std::string> arguments) {
    const ProcessResult run = K5wctl(arguments);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return run.out;
  }

  static JsonValue Json(const std::string& text) {
    const JsonParseResult parsed = ParseJson(text);
    EXPECT_TRUE(parsed.value.has_value()) << parsed.error << " in " << text;
    return parsed.value.value_or(JsonValue());
  }

  std::filesystem::path dir_;
  std::filesystem::path runtimeDir_;  // XDG_RUNTIME_DIR of the runs
  // Other variables the runs see in place of the test's own: a value, or nullopt for none.
  std::map<std::string, std::optional<std::string>> variables_;
};

}  // namespace k5w::test
