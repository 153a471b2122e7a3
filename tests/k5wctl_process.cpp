/*
 * Runs k5wctl as a child process through posix_spawn, with its output going to two files in the
 * given folder that are read back after waitpid. Files rather than pipes let the parent wait first
 * and read later, since a child cannot block on a full pipe nobody is emptying.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "k5wctl_process.h"

extern char** environ;

namespace k5w::test {

ProcessResult RunK5wctlProcess(const std::vector<std::string>& arguments,
                               const std::filesystem::path& folder) {
  std::vector<std::string> argumentsOwned = {K5WCTL_PATH};
  argumentsOwned.insert(argumentsOwned.end(), arguments.begin(), arguments.end());
  // These are pointers into the strings of argumentsOwned, which must stay unchanged until the
  // spawn.
  std::vector<char*> argv;
  for (std::string& argument : argumentsOwned) argv.push_back(argument.data());
  argv.push_back(nullptr);

  std::vector<std::string> environment = {"XDG_RUNTIME_DIR=" + folder.string()};
  // An inherited XDG_RUNTIME_DIR is left out so that the entry for folder is the only one.
  for (char** variable = environ; *variable != nullptr; ++variable) {
    if (!std::string_view(*variable).starts_with("XDG_RUNTIME_DIR=")) {
      environment.push_back(*variable);
    }
  }
  std::vector<char*> envp;
  for (std::string& variable : environment) envp.push_back(variable.data());
  envp.push_back(nullptr);

  const std::filesystem::path outPath = folder / "stdout";
  const std::filesystem::path errPath = folder / "stderr";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = 0;
  ProcessResult run;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  EXPECT_EQ(spawned, 0) << "cannot run " << K5WCTL_PATH;
  if (spawned != 0) return run;
  int status = 0;
  waitpid(pid, &status, 0);
  // A child ended by a signal gives -1, the same code as one that did not start.
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.out = ReadText(outPath);
  run.err = ReadText(errPath);
  return run;
}

}  // namespace k5w::test
