/*
 * Checks that a second copy is refused while the first holds the instance lock, and that a program
 * which cannot make its lock file may still run. Acquire says whether this copy may go on, Held
 * whether it owns the lock; true and then false means running without one.
 */
#include "instance_lock.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>

#include "runtime_dir_fixture.h"

namespace k5w {
namespace {

class InstanceLockTest : public test::RuntimeDirFixture {
 protected:
  // Must be the path InstanceLock uses: with another one, the test that expects no file would pass
  // without checking anything.
  std::string LockPath() const { return dir_ + "/VTR K5w 4k Configuration Tool.lock"; }
};

TEST_F(InstanceLockTest, SecondCopyIsRefusedUntilTheFirstReleases) {
  {
    InstanceLock first;
    ASSERT_TRUE(first.Acquire());
    EXPECT_TRUE(first.Held());
    InstanceLock second;
    EXPECT_FALSE(second.Acquire());
    EXPECT_FALSE(second.Held());
  }
  // The first lock went out of scope above, and its destructor is what released it.
  InstanceLock third;
  EXPECT_TRUE(third.Acquire());
  EXPECT_TRUE(third.Held());
}

TEST_F(InstanceLockTest, LockFileIsTheOwnersOnly) {
  InstanceLock lock;
  ASSERT_TRUE(lock.Acquire());
  struct stat info {};
  ASSERT_EQ(lstat(LockPath().c_str(), &info), 0);
  EXPECT_TRUE(S_ISREG(info.st_mode));
  EXPECT_EQ(info.st_uid, getuid());
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(InstanceLockTest, PlantedSymbolicLinkIsNotFollowed) {
  const std::string target = dir_ + "/target";
  // The link's target does not exist, so an open that followed the link and created the file would
  // leave it behind for the last check.
  ASSERT_EQ(symlink(target.c_str(), LockPath().c_str()), 0);
  InstanceLock lock;
  EXPECT_TRUE(lock.Acquire());
  EXPECT_FALSE(lock.Held());
  EXPECT_FALSE(std::filesystem::exists(target));
}

TEST_F(InstanceLockTest, NoLockIsMadeInAnotherUsersDirectory) {
  UseDirectoryOfAnotherUser();
  InstanceLock lock;
  EXPECT_TRUE(lock.Acquire());
  EXPECT_FALSE(lock.Held());
  EXPECT_FALSE(std::filesystem::exists(LockPath()));
}

}  // namespace
}  // namespace k5w
