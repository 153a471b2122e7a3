#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>

#include "held_opens.h"
#include "k5wctl_fixture.h"

namespace k5w::cli {
namespace {

namespace fs = std::filesystem;
using test::HeldOpen;
using test::HeldOpens;
using test::ReadText;

// k5wctl stopped or killed while it writes a file: held by the kernel as it makes its new file
// beside the target, so that the signal comes exactly then.
class CliInterruptedWriteTest : public test::K5wctlFixture {
 protected:
  std::set<std::string> Names(const fs::path& folder) const {
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }

  // Starts k5wctl with its output in files of dir_, outside the folders whose opens are held,
  // and with SIGINT as a terminal gives it, even where this test was started with it ignored.
  pid_t StartK5wctl(std::vector<std::string> arguments) {
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    struct sigaction before {};
    sigaction(SIGINT, &byDefault, &before);
    const int out = open((dir_ / "stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const int err = open((dir_ / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const int in = open("/dev/null", O_RDONLY | O_CLOEXEC);
    const pid_t pid = Start(std::move(arguments), in, out, err);
    for (int fd : {in, out, err}) close(fd);
    sigaction(SIGINT, &before, nullptr);
    return pid;
  }

  static int WaitStatus(pid_t pid) {
    int status = 0;
    EXPECT_EQ(waitpid(pid, &status, 0), pid);
    return status;
  }
};

// backup makes a new file twice: once to learn that it may write there, before the mouse is
// read, and once for the backup itself. The signal comes while the second is just made.
TEST_F(CliInterruptedWriteTest, CtrlCOrSigtermInTheMiddleOfABackupLeavesNoNewFile) {
  for (const int signal : {SIGINT, SIGTERM}) {
    const fs::path folder = dir_ / ("backups-" + std::to_string(signal));
    fs::create_directory(folder);
    std::ofstream(folder / "x.json") << "an older backup";
    int status = 0;
    {
      HeldOpens opens(folder);
      if (!opens.Available()) GTEST_SKIP() << "holding opens needs root";
      const pid_t pid = StartK5wctl({"--simulate=wired", "backup", (folder / "x.json").string()});
      std::optional<HeldOpen> probe = opens.WaitFor(".x.json.k5w-");
      ASSERT_TRUE(probe.has_value());
      opens.Release(*probe);
      std::optional<HeldOpen> write = opens.WaitFor(".x.json.k5w-");
      ASSERT_TRUE(write.has_value());
      EXPECT_EQ(write->pid, pid);
      EXPECT_TRUE(fs::exists(write->path));
      kill(pid, signal);
      opens.Release(*write);
      status = WaitStatus(pid);
    }
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
    EXPECT_EQ(Names(folder), (std::set<std::string>{"x.json"}));
    EXPECT_EQ(ReadText(folder / "x.json"), "an older backup");
  }
}

// SIGKILL cannot be caught: the next write of the state removes what the killed one left, and
// nothing that is not a file of that write's own making.
TEST_F(CliInterruptedWriteTest, TheNextWriteOfTheSimulatedStateRemovesWhatAKilledOneLeft) {
  runtimeDir_ = dir_ / "runtime";
  fs::create_directory(runtimeDir_);
  fs::permissions(runtimeDir_, fs::perms::owner_all);
  std::set<fs::path> kept;
  for (const char* name : {".k5w-sim-state.k5w-short", "k5w-sim-state.k5w-abcdefgh",
                           ".k5w-sim-state.lock.k5w-abcdefgh"}) {
    std::ofstream(runtimeDir_ / name) << "the user's own";
    kept.insert(runtimeDir_ / name);
  }
  fs::create_directory(runtimeDir_ / ".k5w-sim-state.k5w-folder12");
  kept.insert(runtimeDir_ / ".k5w-sim-state.k5w-folder12");
  if (geteuid() == 0) {
    const fs::path theirs = runtimeDir_ / ".k5w-sim-state.k5w-theirs12";
    std::ofstream(theirs) << "someone else's";
    ASSERT_EQ(chown(theirs.c_str(), 65534, 65534), 0);
    kept.insert(theirs);
  }

  fs::path left;
  {
    HeldOpens opens(runtimeDir_);
    if (!opens.Available()) GTEST_SKIP() << "holding opens needs root";
    const pid_t pid = StartK5wctl({"--simulate=wired", "set", "lod=2mm"});
    std::optional<HeldOpen> write = opens.WaitFor(".k5w-sim-state.k5w-");
    ASSERT_TRUE(write.has_value());
    kill(pid, SIGKILL);
    WaitStatus(pid);
    HeldOpens::Forget(*write);
    left = write->path;
  }
  ASSERT_TRUE(fs::exists(left));

  Ok({"--simulate=wired", "set", "lod=2mm"});
  EXPECT_FALSE(fs::exists(left));
  for (const fs::path& path : kept) EXPECT_TRUE(fs::exists(path)) << path;
  EXPECT_EQ(Json(Ok({"--simulate", "show", "--json"})).at("settings").at("lod").at("value"), "2mm");
}

}  // namespace
}  // namespace k5w::cli
