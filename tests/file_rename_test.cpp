/*
 * Checks that RenameWithoutReplacing moves a file to a free name and refuses a taken one, with two
 * small files in a fresh temporary folder for each test.
 */
#include "file_rename.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <sstream>

namespace k5w {
namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& path) {
  std::ifstream file(path);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

class FileRenameTest : public ::testing::Test {
 protected:
  FileRenameTest() {
    // mkdtemp writes the folder's final name over the X's, so the pattern has to be a writable
    // array.
    char pattern[] = "/tmp/k5w-rename-XXXXXX";
    dir_ = mkdtemp(pattern);
    // The unnamed stream is destroyed at the end of the statement, which closes the file before a
    // test renames it.
    std::ofstream(dir_ / "a") << "first";
    std::ofstream(dir_ / "b") << "second";
  }
  ~FileRenameTest() override { fs::remove_all(dir_); }

  fs::path dir_;
};

TEST_F(FileRenameTest, ATakenNameIsRefusedAndBothFilesStayAsTheyWere) {
  const FileError error = RenameWithoutReplacing(dir_ / "a", dir_ / "b");
  EXPECT_EQ(error.cause, "File exists");
  EXPECT_EQ(ReadText(dir_ / "a"), "first");
  EXPECT_EQ(ReadText(dir_ / "b"), "second");
}

TEST_F(FileRenameTest, AFreeNameTakesTheFile) {
  ASSERT_FALSE(RenameWithoutReplacing(dir_ / "a", dir_ / "c").failed());
  EXPECT_FALSE(fs::exists(dir_ / "a"));
  EXPECT_EQ(ReadText(dir_ / "c"), "first");
}

}  // namespace
}  // namespace k5w
