/*
 * Checks where SimStatePath puts the state on Windows, with the local application data variable
 * replaced for the length of a scope.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "local_app_data_win.h"
#include "sim_state_file.h"
#include "temp_dir.h"

namespace k5w::sim {
namespace {

namespace fs = std::filesystem;

TEST(SimStatePathWinTest, IsInAFolderOfItsOwnInTheLocalApplicationDataWhichItMakes) {
  const test::TempDir dir("k5w-local-app-data");
  const test::LocalAppDataOverride localAppData(dir.path());
  const fs::path folder = dir.path() / "k5w-config";
  EXPECT_EQ(SimStatePath(), folder / "k5w-sim-state");
  // Asking for the path has already made the folder, so the save below needs no preparation.
  EXPECT_TRUE(fs::is_directory(folder));
  EXPECT_FALSE(SaveSimState(*SimStatePath(), SimState{}).failed());
}

TEST(SimStatePathWinTest, WithoutAnAbsoluteVariableIsInTheFolderWindowsRecords) {
  const std::optional<fs::path> values[] = {std::nullopt, fs::path("relative\\folder")};
  for (const std::optional<fs::path>& value : values) {
    const test::LocalAppDataOverride localAppData(value);
    ASSERT_TRUE(localAppData.saved());
    const fs::path folder = fs::path(*localAppData.saved()) / "k5w-config";
    // Noted before the call, because SimStatePath may create the folder.
    const bool folderWasThere = fs::exists(folder);
    EXPECT_EQ(SimStatePath(), folder / "k5w-sim-state");
    std::error_code ignored;
    // This is the user's real folder: it goes only if the test made it, and remove() leaves a
    // non-empty one in place.
    if (!folderWasThere) fs::remove(folder, ignored);
  }
}

}  // namespace
}  // namespace k5w::sim
