/*
 * Checks which folder SimStatePath picks as XDG_RUNTIME_DIR changes.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "runtime_dir_fixture.h"
#include "sim_state_file.h"

namespace k5w::sim {
namespace {

namespace fs = std::filesystem;

using SimStatePathTest = test::RuntimeDirFixture;

TEST_F(SimStatePathTest, PathIsInTheUsersPrivateFolderOrThereIsNone) {
  EXPECT_EQ(SimStatePath(), fs::path(dir_) / "k5w-sim-state");
  setenv("XDG_RUNTIME_DIR", "relative/dir", 1);
  // A relative value is passed over for a folder named by user id: user 1000 gets /tmp/k5w-1000.
  EXPECT_EQ(SimStatePath(), fs::path("/tmp/k5w-" + std::to_string(getuid())) / "k5w-sim-state");
  setenv("XDG_RUNTIME_DIR", dir_.c_str(), 1);
  UseDirectoryOfAnotherUser();
  // A folder owned by someone else gives no path, with no fallback to /tmp.
  EXPECT_EQ(SimStatePath(), std::nullopt);
}

}  // namespace
}  // namespace k5w::sim
