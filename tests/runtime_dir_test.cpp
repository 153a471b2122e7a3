/*
 * Checks which directory UserRuntimeDir accepts from XDG_RUNTIME_DIR, which it refuses, and where
 * it turns when the variable gives no absolute path. The fixture has already pointed the variable
 * at a fresh private directory, dir_, so a test changes just the property it is about.
 */
#include "runtime_dir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "runtime_dir_fixture.h"

namespace k5w {
namespace {

using RuntimeDirTest = test::RuntimeDirFixture;

TEST_F(RuntimeDirTest, SessionDirectoryIsUsedWhenTheUserOwnsIt) {
  EXPECT_EQ(UserRuntimeDir(), dir_);
}

TEST_F(RuntimeDirTest, DirectoryOfAnotherUserIsRefused) {
  UseDirectoryOfAnotherUser();
  EXPECT_EQ(UserRuntimeDir(), std::nullopt);
}

TEST_F(RuntimeDirTest, DirectoryOthersMayEnterIsRefused) {
  // 0750 opens the directory to the group, 0705 to others and 0777 to both; back at 0700 it is
  // accepted again.
  for (mode_t mode : {0750, 0705, 0777}) {
    ASSERT_EQ(chmod(dir_.c_str(), mode), 0);
    EXPECT_EQ(UserRuntimeDir(), std::nullopt) << std::oct << mode;
  }
  ASSERT_EQ(chmod(dir_.c_str(), 0700), 0);
  EXPECT_EQ(UserRuntimeDir(), dir_);
}

TEST_F(RuntimeDirTest, SymbolicLinkIsRefusedEvenToOwnDirectory) {
  const std::string link = dir_ + "-link";
  ASSERT_EQ(symlink(dir_.c_str(), link.c_str()), 0);
  setenv("XDG_RUNTIME_DIR", link.c_str(), 1);
  EXPECT_EQ(UserRuntimeDir(), std::nullopt);
  // The link lies beside dir_, so the fixture's cleanup does not reach it.
  unlink(link.c_str());
}

TEST_F(RuntimeDirTest, WithoutSessionDirectoryFallsBackToOwnDirectoryInTmp) {
  const std::string fallback = "/tmp/k5w-" + std::to_string(getuid());
  for (const char* session : {static_cast<const char*>(nullptr), "", "relative/dir"}) {
    SCOPED_TRACE(session == nullptr ? "unset" : session);
    if (session == nullptr) {
      unsetenv("XDG_RUNTIME_DIR");
    } else {
      setenv("XDG_RUNTIME_DIR", session, 1);
    }
    EXPECT_EQ(UserRuntimeDir(), fallback);
    struct stat info {};
    // lstat does not follow a link, so a link to a directory would fail here.
    ASSERT_EQ(lstat(fallback.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_uid, getuid());
  }
}

}  // namespace
}  // namespace k5w
