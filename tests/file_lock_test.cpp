#include "file_lock.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace k5w {
namespace {

namespace fs = std::filesystem;

// Each FileLock opens the file anew, as each program does, so that several of them in this
// process stand for several programs.
class FileLockTest : public ::testing::Test {
 protected:
  FileLockTest() {
    std::string pattern = (fs::temp_directory_path() / "k5w-file-lock-XXXXXX").string();
    dir_ = mkdtemp(pattern.data());
  }
  ~FileLockTest() override { fs::remove_all(dir_); }

  std::unique_ptr<FileLock> Program() {
    return std::make_unique<FileLock>(Path(), FileLock::Kind::kOwnFile);
  }
  std::string Path() const { return (dir_ / "devices.lock").string(); }

  fs::path dir_;
};

TEST_F(FileLockTest, AnotherProgramWaitsUntilTheHolderHasLetGoAsOftenAsItTookIt) {
  const auto holder = Program();
  const auto other = Program();
  ASSERT_TRUE(holder->TryLock());
  ASSERT_TRUE(holder->TryLock());  // a sequence, and a command inside it
  EXPECT_FALSE(other->TryLock());

  holder->Unlock();
  EXPECT_FALSE(other->TryLock());
  holder->Unlock();
  EXPECT_TRUE(other->TryLock());
  EXPECT_FALSE(holder->TryLock());
}

TEST_F(FileLockTest, WaitersAreServedInTheOrderTheyCame) {
  const auto holder = Program();
  const auto first = Program();
  const auto second = Program();
  ASSERT_TRUE(holder->TryLock());
  EXPECT_FALSE(first->TryLock());
  EXPECT_FALSE(second->TryLock());

  holder->Unlock();
  EXPECT_FALSE(second->TryLock());
  // A program that has just let go queues behind those who waited.
  EXPECT_FALSE(holder->TryLock());
  EXPECT_TRUE(first->TryLock());

  first->Unlock();
  EXPECT_FALSE(holder->TryLock());
  EXPECT_TRUE(second->TryLock());
  second->Unlock();
  EXPECT_TRUE(holder->TryLock());
}

TEST_F(FileLockTest, TheOrderHoldsRoundTheWholeLineAgainAndAgain) {
  // Three programs take turns, each queueing again as it lets go: the places in line run round
  // their ring several times.
  std::array<std::unique_ptr<FileLock>, 3> programs = {Program(), Program(), Program()};
  ASSERT_TRUE(programs[0]->TryLock());
  ASSERT_FALSE(programs[1]->TryLock());
  ASSERT_FALSE(programs[2]->TryLock());
  for (size_t round = 0; round < 200; ++round) {
    FileLock& holder = *programs[round % 3];
    FileLock& next = *programs[(round + 1) % 3];
    FileLock& last = *programs[(round + 2) % 3];
    holder.Unlock();
    ASSERT_FALSE(last.TryLock()) << "round " << round;
    ASSERT_FALSE(holder.TryLock()) << "round " << round;
    ASSERT_TRUE(next.TryLock()) << "round " << round;
  }
}

TEST_F(FileLockTest, AWaiterThatGivesUpHoldsNobodyUp) {
  const auto holder = Program();
  const auto quitter = Program();
  const auto patient = Program();
  ASSERT_TRUE(holder->TryLock());
  EXPECT_FALSE(quitter->TryLock());
  EXPECT_FALSE(patient->TryLock());

  quitter->StopWaiting();
  holder->Unlock();
  EXPECT_TRUE(patient->TryLock());
}

TEST_F(FileLockTest, TheHolderIsNamedAndTheLockEndsWithItsProgram) {
  std::array<int, 2> ready{};
  ASSERT_EQ(pipe(ready.data()), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    prctl(PR_SET_NAME, "k5w-holder");
    FileLock lock(Path(), FileLock::Kind::kOwnFile);
    const char taken = lock.TryLock() ? 'y' : 'n';
    static_cast<void>(write(ready[1], &taken, 1));
    pause();  // until killed, holding the lock
    _exit(0);
  }
  char taken = 0;
  ASSERT_EQ(read(ready[0], &taken, 1), 1);
  ASSERT_EQ(taken, 'y');

  const auto waiter = Program();
  EXPECT_FALSE(waiter->TryLock());
  const DeviceHolder holder = waiter->Holder();
  EXPECT_EQ(holder.pid, child);
  EXPECT_EQ(holder.program, "k5w-holder");

  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  EXPECT_TRUE(waiter->TryLock());
  close(ready[0]);
  close(ready[1]);
}

TEST_F(FileLockTest, TheLockFileIsMadeForThisUserAlone) {
  const auto program = Program();
  ASSERT_TRUE(program->TryLock());
  struct stat info {};
  ASSERT_EQ(lstat(Path().c_str(), &info), 0);
  EXPECT_TRUE(S_ISREG(info.st_mode));
  EXPECT_EQ(info.st_uid, getuid());
  EXPECT_EQ(info.st_mode & 0777, 0600U);
}

TEST_F(FileLockTest, WithoutAFileToLockTheExchangesGoAheadUnlocked) {
  struct Case {
    const char* name;
    std::function<std::string(const fs::path& dir)> makePath;
  };
  const Case cases[] = {
      {"missing directory", [](const fs::path& dir) { return (dir / "gone" / "x.lock").string(); }},
      {"planted symbolic link",
       [](const fs::path& dir) {
         const fs::path link = dir / "planted.lock";
         fs::create_symlink(dir / "target", link);
         return link.string();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = c.makePath(dir_);
    FileLock one(path, FileLock::Kind::kOwnFile);
    FileLock two(path, FileLock::Kind::kOwnFile);
    EXPECT_TRUE(one.TryLock());
    EXPECT_TRUE(two.TryLock());
    EXPECT_EQ(one.Holder().pid, 0);
    EXPECT_FALSE(fs::exists(dir_ / "target"));
  }
}

TEST(FlockHolderPidTest, OnlyAnExclusiveFlockOnTheFileNamesItsHolder) {
  constexpr char kFile[] = "fe:00:12435457";
  struct Case {
    const char* locks;
    std::optional<int> pid;
  };
  const Case cases[] = {
      {"1: POSIX  ADVISORY  WRITE 16433 fe:00:404740 0 EOF\n"
       "2: FLOCK  ADVISORY  WRITE 17188 fe:00:12435457 0 EOF\n",
       17188},
      // A program blocked waiting for it is listed after an arrow.
      {"2: -> FLOCK  ADVISORY  WRITE 999 fe:00:12435457 0 EOF\n"
       "2: FLOCK  ADVISORY  WRITE 17188 fe:00:12435457 0 EOF\n",
       17188},
      {"1: FLOCK  ADVISORY  WRITE 17188 fe:00:12435458 0 EOF\n", std::nullopt},
      {"1: FLOCK  ADVISORY  READ 17188 fe:00:12435457 0 EOF\n", std::nullopt},
      {"1: POSIX  ADVISORY  WRITE 17188 fe:00:12435457 0 EOF\n", std::nullopt},
      {"1: OFDLCK ADVISORY  WRITE -1 fe:00:12435457 0 0\n", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FlockHolderPid(c.locks, kFile), c.pid) << c.locks;
  }
}

}  // namespace
}  // namespace k5w
