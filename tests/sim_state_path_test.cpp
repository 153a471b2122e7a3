#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "sim_state_file.h"
#include "temp_dir.h"

namespace k5w::sim {
namespace {

namespace fs = std::filesystem;

TEST(SimStatePathTest, IsInTheAbsoluteRuntimeDirectoryElseInTmpWithTheUid) {
  const test::TempDir dir("k5w-sim-state-path");
  const char* saved = std::getenv("XDG_RUNTIME_DIR");
  const std::string restore = saved ? saved : "";
  setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);
  EXPECT_EQ(SimStatePath(), dir.path() / "k5w-sim-state");
  const fs::path fallback = "/tmp/k5w-sim-state-" + std::to_string(getuid());
  setenv("XDG_RUNTIME_DIR", "relative/dir", 1);
  EXPECT_EQ(SimStatePath(), fallback);
  unsetenv("XDG_RUNTIME_DIR");
  EXPECT_EQ(SimStatePath(), fallback);
  if (saved) setenv("XDG_RUNTIME_DIR", restore.c_str(), 1);
}

}  // namespace
}  // namespace k5w::sim
