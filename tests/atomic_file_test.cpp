#include "atomic_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "scratch_mounts.h"

namespace k5w {
namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& path) {
  std::ifstream file(path);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

class AtomicFileTest : public ::testing::Test {
 protected:
  AtomicFileTest() {
    char pattern[] = "/tmp/k5w-atomic-XXXXXX";
    dir_ = mkdtemp(pattern);
  }
  ~AtomicFileTest() override {
    test::ScratchMounts::Unmount(dir_ / "mounted");
    fs::remove_all(dir_);
  }

  std::set<std::string> Names(const fs::path& folder) const {
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }

  fs::path dir_;
};

TEST_F(AtomicFileTest, ReplacesTheFileWholeKeepsItsPermissionsAndTouchesNoOtherFile) {
  const fs::path target = dir_ / "x.json";
  // The names a writer of fixed temporary names would use.
  std::ofstream(dir_ / "x.json.tmp") << "the user's own";
  std::ofstream(dir_ / ".x.json.tmp") << "the user's own too";
  ASSERT_FALSE(WriteFileAtomically(target, "first").failed());
  ASSERT_EQ(chmod(target.c_str(), 0640), 0);
  ASSERT_FALSE(WriteFileAtomically(target, "second").failed());
  EXPECT_EQ(ReadText(target), "second");
  EXPECT_EQ(fs::status(target).permissions(), static_cast<fs::perms>(0640));
  EXPECT_EQ(ReadText(dir_ / "x.json.tmp"), "the user's own");
  EXPECT_EQ(Names(dir_), (std::set<std::string>{"x.json", "x.json.tmp", ".x.json.tmp"}));
}

TEST_F(AtomicFileTest, AnythingButARegularFileOrNothingIsRefusedAndLeftAlone) {
  fs::create_directory(dir_ / "folder");
  std::ofstream(dir_ / "real") << "kept";
  fs::create_symlink(dir_ / "real", dir_ / "link");
  fs::create_symlink(dir_ / "nowhere", dir_ / "dangling");
  const std::pair<fs::path, std::string> cases[] = {
      {dir_ / "folder", "Is a directory"},
      {dir_ / "folder/", "Is a directory"},
      {dir_ / "link", "Is a symbolic link"},
      {dir_ / "dangling", "Is a symbolic link"},
      {"/dev/null", "Not a regular file"},
      {"/dev/stdout", "Is a symbolic link"},
      {dir_ / "missing/x.json", "No such file or directory"},
      {dir_ / "real/x.json", "Not a directory"},
      {"", "No such file or directory"},
  };
  for (const auto& [path, cause] : cases) {
    EXPECT_EQ(CheckWritable(path).cause, cause) << path;
    EXPECT_EQ(WriteFileAtomically(path, "new").cause, cause) << path;
  }
  EXPECT_EQ(ReadText(dir_ / "real"), "kept");
  EXPECT_TRUE(fs::is_symlink(dir_ / "link"));
  EXPECT_EQ(Names(dir_), (std::set<std::string>{"folder", "real", "link", "dangling"}));
  EXPECT_TRUE(fs::is_empty(dir_ / "folder"));
}

TEST_F(AtomicFileTest, CheckWritableLeavesNothingBehind) {
  EXPECT_FALSE(CheckWritable(dir_ / "new.json").failed());
  EXPECT_TRUE(fs::is_empty(dir_));
}

TEST_F(AtomicFileTest, AFullDiskLeavesTheOldFileAsItWasAndNoNewFile) {
  if (!test::ScratchMounts::Available()) GTEST_SKIP() << "no mount namespace may be made here";
  const fs::path disk = dir_ / "mounted";
  ASSERT_TRUE(test::ScratchMounts::Mount(disk, false));
  const fs::path target = disk / "x.json";
  ASSERT_FALSE(WriteFileAtomically(target, "old").failed());
  test::ScratchMounts::Fill(disk);
  EXPECT_FALSE(CheckWritable(target).failed());  // a new name still fits: no byte is written
  EXPECT_EQ(WriteFileAtomically(target, std::string(2048, 'n')).cause, "No space left on device");
  EXPECT_EQ(ReadText(target), "old");
  EXPECT_EQ(Names(disk), (std::set<std::string>{"x.json", "filler"}));
}

TEST_F(AtomicFileTest, AReadOnlyFolderIsFoundByTheCheck) {
  if (!test::ScratchMounts::Available()) GTEST_SKIP() << "no mount namespace may be made here";
  const fs::path folder = dir_ / "mounted";
  ASSERT_TRUE(test::ScratchMounts::Mount(folder, true));
  EXPECT_EQ(CheckWritable(folder / "x.json").cause, "Read-only file system");
  EXPECT_EQ(WriteFileAtomically(folder / "x.json", "new").cause, "Read-only file system");
  EXPECT_TRUE(fs::is_empty(folder));
}

}  // namespace
}  // namespace k5w
