/*
 * Checks the desktop entry that starts the tool at login: where it lies, what it says, and how
 * writing and removing it succeed or fail. The fixture works in a configuration folder of its own,
 * and tests of the lookup override the environment variables on top of that. Failures are read
 * from the cause text, and what was in the way is then checked to be still there.
 */
#include "autostart_entry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "config_home.h"

namespace k5w {
namespace {

namespace fs = std::filesystem;
using test::FileText;
using test::ScopedVariable;

class AutostartEntryTest : public ::testing::Test {
 protected:
  // Has to stay the first member: members are initialised in the order of their declaration, and
  // the two paths below are taken from it.
  test::PrivateConfigHome home_;
  const fs::path entry_ = home_.Entry();
  const fs::path dir_ = home_.Dir();
};

TEST_F(AutostartEntryTest, EntryLivesUnderTheConfigFolderTheEnvironmentNames) {
  // A null pointer stands for an unset variable, and no entry means that no usable folder is
  // named. A relative HOME is passed over just like a relative XDG_CONFIG_HOME.
  struct Case {
    const char* configHome;
    const char* home;
    std::optional<fs::path> entry;
  };
  const Case cases[] = {
      {"/cfg", "/home/u", fs::path("/cfg/autostart/k5w-config.desktop")},
      {nullptr, "/home/u", fs::path("/home/u/.config/autostart/k5w-config.desktop")},
      {"", "/home/u", fs::path("/home/u/.config/autostart/k5w-config.desktop")},
      // A relative folder is not one the desktop would look in.
      {"cfg", "/home/u", fs::path("/home/u/.config/autostart/k5w-config.desktop")},
      {nullptr, nullptr, std::nullopt},
      {"cfg", "home", std::nullopt},
  };
  for (const Case& c : cases) {
    const ScopedVariable configHome("XDG_CONFIG_HOME", c.configHome);
    const ScopedVariable home("HOME", c.home);
    EXPECT_EQ(AutostartEntryPath(), c.entry)
        << (c.configHome ? c.configHome : "(unset)") << ", " << (c.home ? c.home : "(unset)");
  }
}

TEST_F(AutostartEntryTest, WrittenEntryStartsTheToolInTheTrayAndIsRemovedCleanly) {
  ASSERT_FALSE(AutostartEntryExists());

  ASSERT_FALSE(WriteAutostartEntry().failed());

  EXPECT_TRUE(AutostartEntryExists());
  EXPECT_EQ(FileText(entry_),
            "[Desktop Entry]\n"
            "Type=Application\n"
            "Name=K5w 4k Configuration Tool\n"
            "Comment=The mouse's battery in the tray\n"
            "Exec=k5w-config --tray\n"
            "Icon=k5w-config\n"
            "Terminal=false\n");
  ASSERT_FALSE(RemoveAutostartEntry().failed());
  EXPECT_FALSE(AutostartEntryExists());
  // Nothing is left beside the removed entry, such as a temporary file of the write; the autostart
  // folder itself stays.
  EXPECT_TRUE(fs::is_empty(entry_.parent_path()));
}

#ifdef K5W_DESKTOP_FILE_VALIDATE
TEST_F(AutostartEntryTest, EntryIsAValidDesktopEntry) {
  ASSERT_FALSE(WriteAutostartEntry().failed());
  // The quotes keep the shell from splitting the path at a space.
  const std::string command = std::string(K5W_DESKTOP_FILE_VALIDATE) + " '" + entry_.string() + "'";
  EXPECT_EQ(std::system(command.c_str()), 0);
}
#endif

TEST_F(AutostartEntryTest, EntryReplacesAnOldOneAndItsRemovalIsNoErrorTwice) {
  fs::create_directories(entry_.parent_path());
  std::ofstream(entry_) << "[Desktop Entry]\nExec=old\n";

  ASSERT_FALSE(WriteAutostartEntry().failed());
  EXPECT_NE(FileText(entry_).find("Exec=k5w-config --tray\n"), std::string::npos);
  EXPECT_FALSE(RemoveAutostartEntry().failed());
  // By now there is no entry, and removing nothing counts as success.
  EXPECT_FALSE(RemoveAutostartEntry().failed());
}

TEST_F(AutostartEntryTest, WhatCannotBeWrittenOrRemovedSaysWhyAndTouchesNothing) {
  // A symbolic link in the entry's place is not followed.
  fs::create_directories(entry_.parent_path());
  const fs::path target = dir_ / "target";
  std::ofstream(target) << "kept";
  fs::create_symlink(target, entry_);
  EXPECT_EQ(WriteAutostartEntry().cause, "Is a symbolic link");
  EXPECT_EQ(FileText(target), "kept");

  // A folder in the entry's place.
  fs::remove(entry_);
  // The link was removed above and not its target, so the name is free for a folder.
  fs::create_directory(entry_);
  EXPECT_FALSE(WriteAutostartEntry().cause.empty());
  EXPECT_FALSE(RemoveAutostartEntry().cause.empty());
  // The folder is empty, so a plain fs::remove would have deleted it without an error.
  EXPECT_TRUE(fs::is_directory(entry_));

  // A file in the autostart folder's place.
  fs::remove_all(entry_.parent_path());
  std::ofstream(entry_.parent_path()) << "kept";
  EXPECT_FALSE(WriteAutostartEntry().cause.empty());
  EXPECT_EQ(FileText(entry_.parent_path()), "kept");
}

TEST_F(AutostartEntryTest, WithoutAnyConfigFolderNothingIsWritten) {
  // Both variables have to be unset, as either one alone can name a folder.
  const ScopedVariable configHome("XDG_CONFIG_HOME", nullptr);
  const ScopedVariable home("HOME", nullptr);

  EXPECT_EQ(WriteAutostartEntry().cause, "Neither XDG_CONFIG_HOME nor HOME names a folder");
  EXPECT_EQ(RemoveAutostartEntry().cause, "Neither XDG_CONFIG_HOME nor HOME names a folder");
  EXPECT_FALSE(AutostartEntryExists());
}

}  // namespace
}  // namespace k5w
