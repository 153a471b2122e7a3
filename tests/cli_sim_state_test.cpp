// k5wctl processes sharing the simulated devices: their lock, and the state file under it.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "file_lock.h"
#include "k5wctl_fixture.h"
#include "scratch_mounts.h"

namespace k5w::cli {
namespace {

namespace fs = std::filesystem;
using test::ProcessResult;
using test::ReadText;
using test::ScratchMounts;

class CliSimStateTest : public test::K5wctlFixture {
 protected:
  ~CliSimStateTest() override { ScratchMounts::Unmount(dir_ / "mounted"); }

  fs::path StatePath() const { return runtimeDir_ / "k5w-sim-state"; }
  fs::path LockPath() const { return runtimeDir_ / "k5w-sim-state.lock"; }

  // Whether the process has the file open.
  static bool HasOpen(pid_t pid, const fs::path& path) {
    std::error_code error;
    for (const fs::directory_entry& fd :
         fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
      if (fs::read_symlink(fd.path(), error) == path) return true;
    }
    return false;
  }

  static void Pause(int milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
  }

  // The commands that only look at the devices.
  void ExpectLookingWorks(const std::string& where) {
    for (const char* command : {"status", "show", "dump", "devices"}) {
      const ProcessResult run = K5wctl({"--simulate=wired", command});
      EXPECT_EQ(run.exitCode, 0) << where << ", " << command << ": " << run.err;
      EXPECT_EQ(run.err, "") << where << ", " << command;
    }
    EXPECT_EQ(WatchUntilInterrupted(), 0) << where << ", watch";
  }

  // Runs watch until it has begun, then interrupts it; its exit code.
  int WatchUntilInterrupted() {
    int err = -1;
    std::string said;
    const pid_t pid = StartWatch(open("/dev/null", O_WRONLY | O_CLOEXEC), err, said);
    close(err);
    kill(pid, SIGINT);
    return ExitCodeOf(pid);
  }

  // A tmpfs of the test's own at dir_/mounted, or nothing where no mount may be made.
  std::optional<fs::path> Mounted() {
    const fs::path folder = dir_ / "mounted";
    if (!ScratchMounts::Available() || !ScratchMounts::Mount(folder, false)) return {};
    return folder;
  }
};

// A k5wctl stopped (Ctrl+Z) while it waits for the devices keeps them from no other k5wctl once
// they are free.
TEST_F(CliSimStateTest, AStoppedWaiterKeepsTheDevicesFromNobody) {
  FileLock holder(LockPath().string(), FileLock::Kind::kOwnFile);
  ASSERT_TRUE(holder.TryLock());
  const int in = open("/dev/null", O_RDONLY | O_CLOEXEC);
  const int out = open("/dev/null", O_WRONLY | O_CLOEXEC);
  const pid_t waiter = Start({"--simulate=wired", "status"}, in, out, out);
  close(in);
  close(out);
  for (int spin = 0; spin < 5000 && !HasOpen(waiter, LockPath()); ++spin) Pause(1);
  ASSERT_TRUE(HasOpen(waiter, LockPath()));
  Pause(100);  // a few tries, 20 ms apart
  ASSERT_EQ(kill(waiter, SIGSTOP), 0);

  holder.Unlock();
  const ProcessResult later = K5wctl({"--simulate=wired", "set", "cpi1=1000"});
  EXPECT_EQ(later.exitCode, 0) << later.err;

  kill(waiter, SIGCONT);
  EXPECT_EQ(ExitCodeOf(waiter), 0);
}

// Nothing is done without the lock: every command refuses, and nothing is written anywhere.
TEST_F(CliSimStateTest, ALockFileThatCannotBeOpenedIsRefused) {
  struct Case {
    const char* name;
    std::function<void(const fs::path& lock)> plant;
    const char* cause;
  };
  const fs::path target = dir_ / "target";
  const Case cases[] = {
      {"symbolic link", [&target](const fs::path& lock) { fs::create_symlink(target, lock); },
       "Is a symbolic link"},
      {"folder", [](const fs::path& lock) { fs::create_directory(lock); }, "Is a directory"},
      {"pipe", [](const fs::path& lock) { mkfifo(lock.c_str(), 0600); }, "Not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.plant(LockPath());
    for (const char* command : {"set", "status"}) {
      const ProcessResult run = K5wctl({"--simulate=wireless", command, "cpi1=1000"});
      EXPECT_EQ(run.exitCode, 1) << command;
      EXPECT_EQ(run.err, "k5wctl: cannot lock the simulated devices' state with " +
                             LockPath().string() + ": " + c.cause + "\n")
          << command;
      EXPECT_EQ(run.out, "") << command;
    }
    EXPECT_FALSE(fs::exists(StatePath()));
    EXPECT_FALSE(fs::exists(target));
    fs::remove(LockPath());
  }
}

TEST_F(CliSimStateTest, ADamagedStateIsToldOnceAndKeptBesideIt) {
  const fs::path aside = runtimeDir_ / "k5w-sim-state.damaged";
  const fs::path second = runtimeDir_ / "k5w-sim-state.damaged-2";
  const std::string damaged[] = {"k5w-sim-state 1\nwired 1\n", std::string(20000, ' ')};
  std::ofstream(StatePath()) << damaged[0];

  const ProcessResult first = K5wctl({"--simulate=wired", "status"});
  EXPECT_EQ(first.exitCode, 0) << first.err;
  EXPECT_EQ(first.err, "k5wctl: the simulated devices' state in " + StatePath().string() +
                           " was damaged; it is kept beside it as k5w-sim-state.damaged, and the "
                           "devices start from factory values\n");
  EXPECT_EQ(ReadText(aside), damaged[0]);
  EXPECT_EQ(K5wctl({"--simulate=wired", "status"}).err, "");

  // A name taken is never replaced.
  std::ofstream(StatePath()) << damaged[1];
  const ProcessResult again = K5wctl({"--simulate=wired", "set", "cpi1=1000"});
  EXPECT_EQ(again.exitCode, 0) << again.err;
  EXPECT_NE(again.err.find("kept beside it as k5w-sim-state.damaged-2,"), std::string::npos)
      << again.err;
  EXPECT_EQ(ReadText(aside), damaged[0]);
  EXPECT_EQ(ReadText(second), damaged[1]);
  EXPECT_NE(ReadText(StatePath()).find("k5w-sim-state 1\n"), std::string::npos);
}

// status, show, dump, devices and watch leave the state file as it is, so they work where it
// cannot be written.
TEST_F(CliSimStateTest, LookingAtTheDevicesLeavesTheirStateAlone) {
  ASSERT_EQ(K5wctl({"--simulate=wired", "set", "cpi1=1000"}).exitCode, 0);
  struct stat before {};
  ASSERT_EQ(stat(StatePath().c_str(), &before), 0);
  ExpectLookingWorks("a folder of one's own");
  struct stat after {};
  ASSERT_EQ(stat(StatePath().c_str(), &after), 0);
  // A save replaces the file with a new one.
  EXPECT_EQ(after.st_ino, before.st_ino);

  const std::optional<fs::path> disk = Mounted();
  if (!disk) GTEST_SKIP() << "no mount namespace may be made here";
  runtimeDir_ = *disk;
  ASSERT_EQ(K5wctl({"--simulate=wired", "set", "cpi1=1000"}).exitCode, 0);
  ScratchMounts::Fill(*disk);
  ExpectLookingWorks("a full disk");
  ASSERT_TRUE(ScratchMounts::Remount(*disk, true));
  ExpectLookingWorks("a read-only folder");
  const ProcessResult set = K5wctl({"--simulate=wired", "set", "cpi1=1200"});
  EXPECT_EQ(set.exitCode, 1);
  EXPECT_NE(set.err.find("Read-only file system"), std::string::npos) << set.err;
}

}  // namespace
}  // namespace k5w::cli
