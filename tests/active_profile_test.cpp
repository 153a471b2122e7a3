/*
 * Checks that a profile name put down by RecordActiveProfile is what ReadActiveProfile gives back,
 * and that other text reads as no profile. The files lie in temporary folders, and the path test
 * sets its environment variables for one scope at a time.
 */
#include "active_profile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "config_home.h"
#include "scoped_variable.h"
#include "temp_dir.h"

namespace k5w {
namespace {

namespace fs = std::filesystem;

TEST(ActiveProfileTest, TheRecordIsTheNameOnALineInAPrivateFileAndReadsBack) {
  const test::TempDir state("k5w-state");
  const fs::path path = state.path() / "k5w-config" / "active-profile";
  // Nothing has made the k5w-config folder yet, so the read has to cope with its absence and the
  // write below has to make it.
  EXPECT_EQ(ReadActiveProfile(path), std::nullopt);
  ASSERT_EQ(RecordActiveProfile(path, "CS night"), std::nullopt);
  EXPECT_EQ(test::FileText(path), "CS night\n");
  EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(ReadActiveProfile(path), "CS night");
  ASSERT_EQ(RecordActiveProfile(path, "Über-Maus 2"), std::nullopt);
  EXPECT_EQ(ReadActiveProfile(path), "Über-Maus 2");
}

TEST(ActiveProfileTest, ARecordThatHoldsNoProfileNameIsNone) {
  const test::TempDir state("k5w-state");
  const fs::path path = state.path() / "active-profile";
  for (const std::string text : {"", "Desktop", "Desktop\nGames\n", "../x\n", "\n"}) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    EXPECT_EQ(ReadActiveProfile(path), std::nullopt) << text;
  }
  // The loop's last text was a bare line end, so finding it again shows that a refused name leaves
  // the old record alone.
  EXPECT_TRUE(RecordActiveProfile(path, "a/b").has_value());
  EXPECT_EQ(test::FileText(path), "\n");
}

TEST(ActiveProfileTest, TheRecordIsKeptInTheStateFolder) {
  const test::TempDir home("k5w-home");
  {
    const test::ScopedVariable state("XDG_STATE_HOME", home.path().c_str());
    EXPECT_EQ(ActiveProfilePath(), home.path() / "k5w-config" / "active-profile");
  }
  const test::ScopedVariable state("XDG_STATE_HOME", "relative/state");
  const test::ScopedVariable user("HOME", home.path().c_str());
  EXPECT_EQ(ActiveProfilePath(),
            home.path() / ".local" / "state" / "k5w-config" / "active-profile");
}

}  // namespace
}  // namespace k5w
