/*
 * Checks how profiles are kept as one backup file each in a private folder. Names are mapped to
 * file names and back first; then a ProfileStore on a temporary home saves, loads, lists, renames
 * and deletes. The backups differ only in their deep sleep value, which serves as a mark to tell
 * which profile was read. Calls that change the store return an error or nothing, so ASSERT_FALSE
 * on their result means that they succeeded.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "backup_file.h"
#include "config_home.h"
#include "factory_block.h"
#include "profile_name.h"
#include "profile_store.h"
#include "scoped_variable.h"
#include "temp_dir.h"

namespace k5w::cli {
namespace {

namespace fs = std::filesystem;
using test::FileText;

// Makes the text of a full backup marked by its deep sleep value. The record is parsed from the
// factory block before the one change, so the other settings written back are the factory ones.
std::string BackupOf(uint8_t deepSleep) {
  MouseStatus status;
  status.connection = Connection::Wired;
  status.block = sim::FactoryBlock();
  SettingsRecord record;
  ParseBlock(status.block, record);
  record.deepSleep = deepSleep;
  WriteRecordToBlock(record, status.block);
  return FormatBackup(status);
}

// Reads the mark back from a loaded profile. The message after the check is evaluated only when
// the check fails, and then the error pointer is not null. The check does not end the function, so
// std::get throws for a failed load.
uint8_t DeepSleepOf(const Parsed<ConfigBlock>& block) {
  EXPECT_EQ(ErrorOf(block), nullptr) << ErrorOf(block)->text;
  SettingsRecord record;
  ParseBlock(std::get<ConfigBlock>(block), record);
  return record.deepSleep;
}

// An empty string stands for success, which lets one comparison both check a result and print its
// fault.
std::string FaultOf(const auto& parsed) {
  const InputError* error = ErrorOf(parsed);
  return error != nullptr ? error->text : "";
}

class ProfileStoreTest : public ::testing::Test {
 protected:
  fs::path Folder() const { return home_.path() / "k5w-config" / "profiles"; }

  test::TempDir home_{"k5w-profiles"};
  // Built from Folder(), which reads home_, so home_ must be declared first. The store's folder
  // does not exist yet at this point.
  ProfileStore store_{Folder()};
};

TEST(ProfileNameTest, NamesThatCannotBeFilesAreRefusedAndOthersMapToNameDotJson) {
  struct Case {
    std::string name;
    std::string fault;  // empty: a name that maps to NAME.json
  };
  // The longest name allowed and one byte more stand on both sides of the limit. The name with a
  // NUL is given its length of 3, because a string made from the bare literal would end after "a".
  const std::vector<Case> cases = {
      {"CS night", ""},
      {"Desktop", ""},
      {"Über-Maus 2", ""},
      {"a.b", ""},
      {std::string(kMaxProfileNameBytes, 'x'), ""},
      {"", "cannot be empty"},
      {std::string(kMaxProfileNameBytes + 1, 'x'), "at most 200 bytes"},
      {".", "begin with a dot"},
      {"..", "begin with a dot"},
      {".hidden", "begin with a dot"},
      {"/", "cannot hold any of"},
      {"a/b", "cannot hold any of"},
      {"../up", "cannot hold any of"},
      {"a\\b", "control characters, backslashes"},
      {std::string("a\0b", 3), "control characters, backslashes"},
      {"tab\there", "control characters, backslashes"},
      {"line\n", "control characters, backslashes"},
      {"del\x7f", "control characters, backslashes"},
      {"\xff\xfe", "no UTF-8"},
      {"C:drive", "cannot hold any of"},
      {"what?", "cannot hold any of"},
      {"a*b", "cannot hold any of"},
      {"<x>", "cannot hold any of"},
      {"a|b", "cannot hold any of"},
      {"quote\"", "cannot hold any of"},
      {"trailing.", "end with a dot or a blank"},
      {"trailing ", "end with a dot or a blank"},
  };
  for (const Case& c : cases) {
    const Parsed<std::string> file = ProfileFileName(c.name);
    if (c.fault.empty()) {
      ASSERT_EQ(FaultOf(file), "") << c.name;
      EXPECT_EQ(std::get<std::string>(file), c.name + ".json");
      // A good name must survive the way to its file name and back, or a listed profile could not
      // be loaded by the name shown.
      const Parsed<std::string> back = ProfileNameOfFile(c.name + ".json");
      ASSERT_EQ(FaultOf(back), "") << c.name;
      EXPECT_EQ(std::get<std::string>(back), c.name);
    } else {
      EXPECT_NE(FaultOf(file).find(c.fault), std::string::npos) << c.name << ": " << FaultOf(file);
      // The way back applies the rules for names as well, so a file placed by hand cannot bring in
      // a name that saving would refuse.
      EXPECT_NE(FaultOf(ProfileNameOfFile(c.name + ".json")), "") << c.name;
    }
  }
}

TEST_F(ProfileStoreTest, ASavedProfileLoadsTheSameBlockFromAPrivateFileInAPrivateFolder) {
  ASSERT_FALSE(store_.Save("CS night", BackupOf(7)));
  EXPECT_EQ(DeepSleepOf(store_.Load("CS night")), 7);
  // The file holds the text given to Save byte for byte, with nothing added or reformatted.
  EXPECT_EQ(FileText(Folder() / "CS night.json"), BackupOf(7));
  EXPECT_EQ(fs::status(Folder()).permissions(), fs::perms::owner_all);
  // The parent is created by the same call, so it must be private too.
  EXPECT_EQ(fs::status(Folder().parent_path()).permissions(), fs::perms::owner_all);
  EXPECT_EQ(fs::status(Folder() / "CS night.json").permissions(),
            fs::perms::owner_read | fs::perms::owner_write);
  // A second save replaces the profile, still private.
  ASSERT_FALSE(store_.Save("CS night", BackupOf(9)));
  EXPECT_EQ(DeepSleepOf(store_.Load("CS night")), 9);
  EXPECT_EQ(fs::status(Folder() / "CS night.json").permissions(),
            fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(ProfileStoreTest, NoFolderYetIsAnEmptyListAndARefusedNameMakesNoFolder) {
  const Parsed<std::vector<ProfileEntry>> entries = store_.List();
  ASSERT_EQ(FaultOf(entries), "");
  EXPECT_TRUE(std::get<std::vector<ProfileEntry>>(entries).empty());
  EXPECT_NE(FaultOf(store_.Load("nothing")).find("there is no profile \"nothing\""),
            std::string::npos);
  EXPECT_TRUE(store_.Save("../escape", BackupOf(1)).has_value());
  EXPECT_FALSE(fs::exists(Folder()));
  // "../escape" taken from the profiles folder would land here, one level up.
  EXPECT_FALSE(fs::exists(home_.path() / "k5w-config" / "escape.json"));
}

// A hand-edited, cut-short or newer file is listed with its fault beside the good ones; reading
// them changes no file.
TEST_F(ProfileStoreTest, BadFilesAreListedWithTheirFaultAndHideNoOtherProfile) {
  ASSERT_FALSE(store_.Save("Good", BackupOf(3)));
  ASSERT_FALSE(store_.Save("Zebra", BackupOf(4)));
  const std::string full = BackupOf(5);
  std::string newer = full;
  // Replaces the 12 characters of "version": 1, quotes included, with as many, so only the version
  // differs from a good backup.
  newer.replace(newer.find("\"version\": 1"), 12, "\"version\": 2");
  // The last entry holds a good backup; only its name is at fault, as a colon is refused.
  const std::vector<std::pair<std::string, std::string>> bad = {
      {"Cut", full.substr(0, full.size() / 2)},
      {"Edited", "{\"format\": \"k5wctl-backup\", \"version\": 1, \"block\": \"00\"}"},
      {"Newer", newer},
      {"a:b", full},
  };
  for (const auto& [name, text] : bad) std::ofstream(Folder() / (name + ".json")) << text;
  // Neither this hidden file nor the text file below may show up in the list, not even as a bad
  // profile.
  std::ofstream(Folder() / ".Good.json.k5w-abcdefgh") << "an unfinished write";
  std::ofstream(Folder() / "notes.txt") << "not a profile";

  const Parsed<std::vector<ProfileEntry>> listed = store_.List();
  ASSERT_EQ(FaultOf(listed), "");
  std::vector<std::string> names;
  for (const ProfileEntry& entry : std::get<std::vector<ProfileEntry>>(listed)) {
    names.push_back(entry.name + (ErrorOf(entry.block) != nullptr ? " (bad)" : ""));
  }
  // The order is by bytes, so capitals come before "a". An entry whose file name gives no profile
  // name is shown under the whole file name, as in "a:b.json".
  EXPECT_EQ(names, (std::vector<std::string>{"Cut (bad)", "Edited (bad)", "Good", "Newer (bad)",
                                             "Zebra", "a:b.json (bad)"}));
  EXPECT_NE(FaultOf(store_.Load("Newer")).find("version 2 is not one k5wctl reads"),
            std::string::npos);
  EXPECT_NE(FaultOf(store_.Load("Cut")).find("not JSON"), std::string::npos);
  // Listing and loading are over, so any rewrite of a bad file would show here.
  for (const auto& [name, text] : bad) {
    EXPECT_EQ(FileText(Folder() / (name + ".json")), text) << name;
  }
  EXPECT_EQ(DeepSleepOf(store_.Load("Zebra")), 4);
}

TEST_F(ProfileStoreTest, RenameRefusesATakenNameAndDeleteRemovesOnlyTheProfile) {
  ASSERT_FALSE(store_.Save("Desktop", BackupOf(3)));
  ASSERT_FALSE(store_.Save("Game", BackupOf(4)));
  const std::optional<InputError> taken = store_.Rename("Desktop", "Game");
  ASSERT_TRUE(taken.has_value());
  EXPECT_NE(taken->text.find("there is a profile \"Game\" already"), std::string::npos);
  // The mark is still 4, not 3, so the refused rename did not replace the profile that had the
  // name.
  EXPECT_EQ(DeepSleepOf(store_.Load("Game")), 4);
  EXPECT_TRUE(store_.Rename("Desktop", "a/b").has_value());
  EXPECT_TRUE(store_.Rename("Missing", "Other").has_value());
  ASSERT_FALSE(store_.Rename("Desktop", "Office"));
  EXPECT_EQ(DeepSleepOf(store_.Load("Office")), 3);
  EXPECT_FALSE(fs::exists(Folder() / "Desktop.json"));
  ASSERT_FALSE(store_.Delete("Office"));
  EXPECT_FALSE(fs::exists(Folder() / "Office.json"));
  // Deleting a profile that is gone is an error, not a silent success.
  EXPECT_TRUE(store_.Delete("Office").has_value());
  EXPECT_EQ(DeepSleepOf(store_.Load("Game")), 4);
}

TEST(ProfileFolderTest, FollowsXdgConfigHomeElseHome) {
  const test::PrivateConfigHome home;
  EXPECT_EQ(ProfileFolder(), home.Dir() / "k5w-config" / "profiles");
  // The variables are put over one another and restored in the reverse order, so the home made at
  // the top goes last.
  const test::ScopedVariable unset("XDG_CONFIG_HOME", nullptr);
  const test::ScopedVariable homeDir("HOME", "/home/someone");
  EXPECT_EQ(ProfileFolder(), fs::path("/home/someone/.config/k5w-config/profiles"));
  // A relative XDG_CONFIG_HOME counts as unset, so the folder comes from HOME again and not from
  // the working directory.
  const test::ScopedVariable relative("XDG_CONFIG_HOME", "relative");
  EXPECT_EQ(ProfileFolder(), fs::path("/home/someone/.config/k5w-config/profiles"));
}

}  // namespace
}  // namespace k5w::cli
