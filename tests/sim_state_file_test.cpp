#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "factory_block.h"
#include "sim_state_file.h"
#include "temp_dir.h"

namespace k5w::sim {
namespace {

namespace fs = std::filesystem;

class SimStateFileTest : public ::testing::Test {
 protected:
  static SimState Changed() {
    SimState state;
    state.wiredPlugged = false;
    state.receiverPlugged = true;
    state.receiver = {0x0107, Behind::ForeignMouse, true};
    state.mouse.battery = 42;
    state.mouse.firmware = 0x0210;
    state.mouse.block[0x23 + 1] = 0x72;
    state.mouse.block[0x3FF] = 0xEE;
    return state;
  }

  test::TempDir temp_{"k5w-sim-state-test"};
  const fs::path& dir_ = temp_.path();
};

TEST_F(SimStateFileTest, SavedStateLoadsBackEqualAndLeavesNoTemporaryFile) {
  const fs::path path = dir_ / "k5w-sim-state";
  ASSERT_FALSE(SaveSimState(path, Changed()).failed());
  EXPECT_EQ(LoadSimState(path), Changed());
  ASSERT_FALSE(SaveSimState(path, SimState{}).failed());
  EXPECT_EQ(LoadSimState(path), SimState{});
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

// A state planted as a link is neither read nor written through: the run that finds it fails.
TEST_F(SimStateFileTest, ASymbolicLinkIsNeitherReadNorReplaced) {
  const fs::path target = dir_ / "elsewhere";
  ASSERT_FALSE(SaveSimState(target, Changed()).failed());
  const fs::path link = dir_ / "k5w-sim-state";
  std::error_code error;
  fs::create_symlink(target, link, error);
  // Wine does not make symbolic links, and Windows only for users it allows to.
  if (error) GTEST_SKIP() << "no symbolic link here: " << error.message();
  EXPECT_EQ(LoadSimState(link), SimState{});
  EXPECT_EQ(SaveSimState(link, SimState{}).cause, "Is a symbolic link");
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(LoadSimState(target), Changed());
}

TEST_F(SimStateFileTest, MissingOrDamagedFileGivesTheFactoryFreshState) {
  const SimState fresh;
  EXPECT_TRUE(fresh.wiredPlugged);
  EXPECT_FALSE(fresh.receiverPlugged);
  EXPECT_EQ(fresh.mouse.block, FactoryBlock());
  EXPECT_EQ(LoadSimState(dir_ / "missing"), fresh);

  const std::string good = FormatSimState(Changed());
  const std::string damaged[] = {
      "",
      "garbage",
      good.substr(0, good.size() / 2),                   // cut short
      "k5w-sim-state 2" + good.substr(good.find('\n')),  // another version
      good + "wired 1\n",                                // a key twice
      good.substr(0, good.size() - 3) + "zz\n",          // block not hex
      std::string(good).replace(good.find("battery 42"), 10, "battery 999"),
      std::string(good).replace(good.find("behind foreign-mouse"), 20, "behind someone"),
  };
  const fs::path path = dir_ / "state";
  for (const std::string& text : damaged) {
    std::ofstream(path, std::ios::trunc) << text;
    EXPECT_EQ(LoadSimState(path), fresh) << text.substr(0, 80);
  }
  // A valid state with 20 KB of blanks after it is larger than any state file.
  std::ofstream(path, std::ios::trunc) << good << std::string(20000, ' ');
  EXPECT_EQ(LoadSimState(path), fresh);
  EXPECT_EQ(LoadSimState("/dev/zero"), fresh);
}

// Only a regular file can be damaged: anything else is no state of ours and stays where it is.
TEST_F(SimStateFileTest, ReadingTellsADamagedFileFromNoFile) {
  const fs::path path = dir_ / "k5w-sim-state";
  EXPECT_EQ(ReadSimState(path), SimState{});
  fs::create_directory(path);
  EXPECT_EQ(ReadSimState(path), SimState{});
  fs::remove(path);
  std::ofstream(path) << "k5w-sim-state 1\n";
  EXPECT_EQ(ReadSimState(path), std::nullopt);
  std::ofstream(path, std::ios::trunc) << FormatSimState(Changed()) << std::string(20000, ' ');
  EXPECT_EQ(ReadSimState(path), std::nullopt);
  ASSERT_FALSE(SaveSimState(path, Changed()).failed());
  EXPECT_EQ(ReadSimState(path), Changed());
}

TEST_F(SimStateFileTest, CaptureAndApplyCarryTheModelsState) {
  VirtualClock clock;
  SimModel model(clock);
  ApplySimState(model, Changed());
  EXPECT_FALSE(model.IsPlugged(Unit::WiredMouse));
  EXPECT_TRUE(model.IsPlugged(Unit::Receiver));
  EXPECT_EQ(CaptureSimState(model), Changed());
}

}  // namespace
}  // namespace k5w::sim
