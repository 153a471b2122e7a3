#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "file_lock.h"

namespace k5w {
namespace {

// A Windows mutex belongs to a thread, so "another program" here is a lock taken on a thread of
// its own.
bool OtherProgramCanTake(const std::string& path, FileLock::Kind kind) {
  bool taken = false;
  std::thread other([&] {
    FileLock lock(path, kind);
    taken = lock.TryLock();
    if (taken) lock.Unlock();
  });
  other.join();
  return taken;
}

TEST(WinFileLockTest, AnotherProgramWaitsUntilTheHolderHasLetGoAsOftenAsItTookIt) {
  const std::string path = R"(\\?\hid#vid_1209&pid_0001&mi_01#7&1&0000#{4d1e55b2})";
  FileLock lock(path, FileLock::Kind::kDeviceNode);
  ASSERT_TRUE(lock.TryLock());
  ASSERT_TRUE(lock.TryLock());
  EXPECT_FALSE(OtherProgramCanTake(path, FileLock::Kind::kDeviceNode));
  // Windows compares device paths without case; so does the lock.
  EXPECT_FALSE(OtherProgramCanTake(R"(\\?\HID#VID_1209&PID_0001&MI_01#7&1&0000#{4D1E55B2})",
                                   FileLock::Kind::kDeviceNode));
  lock.Unlock();
  EXPECT_FALSE(OtherProgramCanTake(path, FileLock::Kind::kDeviceNode));
  lock.Unlock();
  EXPECT_TRUE(OtherProgramCanTake(path, FileLock::Kind::kDeviceNode));
}

TEST(WinFileLockTest, OtherPathsAndKindsHaveLocksOfTheirOwn) {
  const std::string path = R"(C:\Users\me\AppData\Local\k5w-config\k5w-sim-state.lock)";
  FileLock lock(path, FileLock::Kind::kOwnFile);
  ASSERT_TRUE(lock.TryLock());
  EXPECT_FALSE(OtherProgramCanTake(path, FileLock::Kind::kOwnFile));
  EXPECT_TRUE(OtherProgramCanTake(path + "2", FileLock::Kind::kOwnFile));
  EXPECT_TRUE(OtherProgramCanTake(path, FileLock::Kind::kDeviceNode));
  lock.Unlock();
}

TEST(WinFileLockTest, ALockWhoseHolderEndedWithoutLettingGoIsFree) {
  const std::string path = "k5w-abandoned-lock";
  // Keeps the mutex in being after the holder's end.
  FileLock waiter(path, FileLock::Kind::kOwnFile);
  std::thread holder([&] {
    FileLock lock(path, FileLock::Kind::kOwnFile);
    ASSERT_TRUE(lock.TryLock());
  });
  holder.join();
  EXPECT_TRUE(waiter.TryLock());
  waiter.Unlock();
}

}  // namespace
}  // namespace k5w
