/*
 * Writes, checks, reads and cleans up real files in a temporary folder, comparing both the error
 * causes and what is left in the folder. Each test gets a fixture of its own, and with it its own
 * folder object. Listing the folder afterwards matters as much as reading the text back: it shows
 * any working file that a write or a check left behind.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "atomic_file.h"
#include "file_read.h"
#include "temp_dir.h"

namespace k5w {
namespace {

namespace fs = std::filesystem;

class WinFilesTest : public ::testing::Test {
 protected:
  std::set<std::string> Names() const {
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir_.path())) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }

  size_t FilesInFolder() const {
    // The default-made iterator is the end of a listing. Subfolders count as one entry each and
    // are not entered.
    return static_cast<size_t>(
        std::distance(fs::directory_iterator(dir_.path()), fs::directory_iterator()));
  }

  test::TempDir dir_{"k5w-win-files"};
};

// A UTF-8 name reaches Windows as the same name in UTF-16.
TEST_F(WinFilesTest, ATextIsWrittenWholeUnderAUtf8NameReplacingTheOldAndReadBack) {
  const fs::path path = dir_.path() / fs::path(u8"réglages.json");
  ASSERT_FALSE(WriteFileAtomically(path, "old").failed());
  ASSERT_FALSE(CheckWritable(path).failed());
  ASSERT_FALSE(WriteFileAtomically(path, "new\ntext\n").failed());
  // The limit is counted in KiB, so 1 allows 1024 bytes.
  const FileText read = ReadRegularFile(path, 1, SymbolicLinks::kRefuse);
  EXPECT_FALSE(read.error.failed()) << read.error.cause;
  EXPECT_EQ(read.text, "new\ntext\n");
  EXPECT_EQ(FilesInFolder(), 1u);
  EXPECT_EQ(fs::directory_iterator(dir_.path())->path().filename().u8string(), u8"réglages.json");
}

TEST_F(WinFilesTest, AFolderAMissingFolderAndALargeFileAreRefusedInWords) {
  const fs::path folder = dir_.path() / "folder";
  fs::create_directory(folder);
  EXPECT_EQ(WriteFileAtomically(folder, "x").cause, "Is a directory");
  EXPECT_EQ(ReadRegularFile(folder, 1, SymbolicLinks::kFollow).error.cause, "Is a directory");
  const fs::path missing = dir_.path() / "missing" / "file";
  EXPECT_EQ(WriteFileAtomically(missing, "x").cause, "No such file or directory");
  EXPECT_EQ(ReadRegularFile(missing, 1, SymbolicLinks::kFollow).error.cause,
            "No such file or directory");
  const fs::path large = dir_.path() / "large";
  // One byte over the limit of 1024. The unnamed stream closes at the end of the statement, so the
  // whole file is on disk before it is read.
  std::ofstream(large, std::ios::binary) << std::string(1025, 'x');
  EXPECT_EQ(ReadRegularFile(large, 1, SymbolicLinks::kFollow).error.cause, "Larger than 1 KiB");
  EXPECT_EQ(ReadRegularFile("NUL", 1, SymbolicLinks::kFollow).error.cause, "Not a regular file");
  // The folder and the large file; the refused writes added nothing.
  EXPECT_EQ(FilesInFolder(), 2u);
}

// The new file's name adds 14 units to the target's, where Windows takes 255 in all. (Under
// Wine the names are Linux names in UTF-8, of 255 bytes at most: ASCII alone fits both.)
TEST_F(WinFilesTest, ANameOfTheLongestLengthIsWrittenAndReplaced) {
  // 242 is the first length whose new file name would not fit: 242 + 14 = 256, one more than 255.
  // At 255 the target's own name already fills the limit.
  for (const size_t length : {242, 255}) {
    const std::string name(length, 'n');
    const fs::path path = dir_.path() / name;
    ASSERT_FALSE(CheckWritable(path).failed()) << length;
    ASSERT_FALSE(WriteFileAtomically(path, "old").failed()) << length;
    ASSERT_FALSE(WriteFileAtomically(path, "new").failed()) << length;
    EXPECT_EQ(ReadRegularFile(path, 1, SymbolicLinks::kRefuse).text, "new");
    EXPECT_EQ(Names(), (std::set<std::string>{name}));
    // The next round expects its own name alone in the folder.
    fs::remove(path);
  }
}

TEST_F(WinFilesTest, LeftoverFilesOfTheTargetAreRemovedAndNothingElse) {
  const fs::path target = dir_.path() / "x.json";
  std::ofstream(target) << "kept";
  // The 14 added units: a leading dot, ".k5w-" and eight letters or digits.
  std::ofstream(dir_.path() / ".x.json.k5w-aB3dEf9h") << "left by a killed write";
  std::set<std::string> kept = {"x.json", ".x.json.k5w-folder12"};
  // Near misses, each wrong in one way: seven characters, nine, a hyphen among the eight, another
  // target's name, no leading dot.
  for (const char* name : {".x.json.k5w-abcdefg", ".x.json.k5w-abcdefghi", ".x.json.k5w-abc-efgh",
                           ".y.json.k5w-abcdefgh", "x.json.k5w-abcdefgh"}) {
    std::ofstream(dir_.path() / name) << "the user's own";
    kept.insert(name);
  }
  // "folder12" has eight fitting characters, so only being a folder saves this entry.
  fs::create_directory(dir_.path() / ".x.json.k5w-folder12");
  RemoveLeftoverFiles(target);
  EXPECT_EQ(Names(), kept);
}

}  // namespace
}  // namespace k5w
