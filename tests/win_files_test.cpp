#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "atomic_file.h"
#include "file_read.h"
#include "temp_dir.h"

namespace k5w {
namespace {

namespace fs = std::filesystem;

class WinFilesTest : public ::testing::Test {
 protected:
  size_t FilesInFolder() const {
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
  std::ofstream(large, std::ios::binary) << std::string(1025, 'x');
  EXPECT_EQ(ReadRegularFile(large, 1, SymbolicLinks::kFollow).error.cause, "Larger than 1 KiB");
  EXPECT_EQ(ReadRegularFile("NUL", 1, SymbolicLinks::kFollow).error.cause, "Not a regular file");
  EXPECT_EQ(FilesInFolder(), 2u);
}

}  // namespace
}  // namespace k5w
