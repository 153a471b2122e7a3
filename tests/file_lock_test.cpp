#include "file_lock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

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

// Whoever tries first once the holder lets go takes it: a waiter keeps no place.
TEST_F(FileLockTest, AFreeLockGoesToWhoeverTriesFirst) {
  const auto holder = Program();
  const auto first = Program();
  const auto second = Program();
  ASSERT_TRUE(holder->TryLock());
  EXPECT_FALSE(first->TryLock());
  EXPECT_FALSE(second->TryLock());

  holder->Unlock();
  EXPECT_TRUE(second->TryLock());
  EXPECT_FALSE(first->TryLock());
  second->Unlock();
  EXPECT_TRUE(first->TryLock());
}

// A program that merely opens the file and locks part of it, as anyone who can open a device
// node may, holds nothing of ours.
TEST_F(FileLockTest, ARecordLockOnTheFileKeepsTheLockFromNobody) {
  const auto program = Program();
  ASSERT_FALSE(program->Open().failed());
  const int other = open(Path().c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(other, 0);
  for (const off_t start : {0, 1, 63}) {
    struct flock lock {};
    lock.l_type = F_RDLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = start;
    lock.l_len = 1;
    ASSERT_EQ(fcntl(other, F_OFD_SETLK, &lock), 0);
  }
  EXPECT_TRUE(program->TryLock());
  close(other);
}

// A program stopped while it waits (Ctrl+Z) holds up nobody once the lock is free.
TEST_F(FileLockTest, AStoppedWaiterKeepsAFreeLockFromNobody) {
  const auto holder = Program();
  ASSERT_TRUE(holder->TryLock());
  std::array<int, 2> tried{};
  ASSERT_EQ(pipe(tried.data()), 0);
  const pid_t waiter = fork();
  ASSERT_GE(waiter, 0);
  if (waiter == 0) {
    FileLock lock(Path(), FileLock::Kind::kOwnFile);
    const char failed = lock.TryLock() ? 'n' : 'y';
    static_cast<void>(write(tried[1], &failed, 1));
    while (!lock.TryLock()) {
    }
    _exit(0);
  }
  char failed = 0;
  ASSERT_EQ(read(tried[0], &failed, 1), 1);
  ASSERT_EQ(failed, 'y');
  ASSERT_EQ(kill(waiter, SIGSTOP), 0);

  holder->Unlock();
  const auto later = Program();
  EXPECT_TRUE(later->TryLock());

  kill(waiter, SIGKILL);
  waitpid(waiter, nullptr, 0);
  close(tried[0]);
  close(tried[1]);
}

// Within a program the lock is the thread's that took it: another thread waits for it.
TEST_F(FileLockTest, AnotherThreadOfTheHolderWaitsAsAnotherProgramWould) {
  const auto lock = Program();
  auto tryOnOtherThread = [&lock] {
    bool taken = false;
    std::thread([&lock, &taken] {
      taken = lock->TryLock();
      if (taken) lock->Unlock();
    }).join();
    return taken;
  };
  ASSERT_TRUE(lock->TryLock());
  EXPECT_FALSE(tryOnOtherThread());
  ASSERT_TRUE(lock->TryLock());  // the holding thread nests
  lock->Unlock();
  EXPECT_FALSE(tryOnOtherThread());
  lock->Unlock();
  EXPECT_TRUE(tryOnOtherThread());

  std::atomic<bool> held = false;
  std::atomic<bool> letGo = false;
  std::thread holder([&] {
    held = lock->TryLock();
    while (!letGo) std::this_thread::yield();
    lock->Unlock();
  });
  while (!held) std::this_thread::yield();
  EXPECT_FALSE(lock->TryLock());
  letGo = true;
  holder.join();
  EXPECT_TRUE(lock->TryLock());
  lock->Unlock();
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

// A lock file that cannot be opened as this user's own regular file is never taken: the
// programs refuse to go on without it.
TEST_F(FileLockTest, ALockFileThatCannotBeOpenedIsNeverTaken) {
  struct Case {
    const char* name;
    std::function<std::string(const fs::path& dir)> makePath;
    const char* cause;
  };
  const Case cases[] = {
      {"missing folder", [](const fs::path& dir) { return (dir / "gone" / "x.lock").string(); },
       "No such file or directory"},
      {"planted symbolic link",
       [](const fs::path& dir) {
         const fs::path link = dir / "planted.lock";
         fs::create_symlink(dir / "target", link);
         return link.string();
       },
       "Is a symbolic link"},
      {"folder",
       [](const fs::path& dir) {
         fs::create_directory(dir / "folder.lock");
         return (dir / "folder.lock").string();
       },
       "Is a directory"},
      {"pipe",
       [](const fs::path& dir) {
         const fs::path pipe = dir / "pipe.lock";
         mkfifo(pipe.c_str(), 0600);
         return pipe.string();
       },
       "Not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = c.makePath(dir_);
    FileLock lock(path, FileLock::Kind::kOwnFile);
    EXPECT_FALSE(lock.TryLock());
    EXPECT_EQ(lock.Open().cause, c.cause);
    EXPECT_FALSE(lock.TryLock());
    EXPECT_EQ(lock.Holder().pid, 0);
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
