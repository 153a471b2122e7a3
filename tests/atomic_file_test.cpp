/*
 * Checks that a file is replaced whole or left as it was, with suitable permissions and no stray
 * files beside it. Each test gets a fresh folder and often compares the full set of names in it,
 * so a forgotten temporary file shows up. Failures are told apart by their cause text, which
 * CheckWritable has to give just as the write does. Tests that need root or mounts of their own
 * are skipped where these cannot be had. The last ones cover new files left by killed writes and
 * their removal.
 */
#include "atomic_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "held_opens.h"
#include "scratch_mounts.h"

namespace k5w {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as empty text, so a comparison with the expected content
// fails without an error of its own.
std::string ReadText(const fs::path& path) {
  std::ifstream file(path);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// The user and group "nobody": someone else than the user running the tests as root.
constexpr uid_t kSomeoneElse = 65534;

// The mode of a file the user makes, as the umask leaves it.
mode_t NewFileMode() {
  // The umask can only be read by setting it, so it is 0 for a moment and then put back. A umask
  // of 022 gives 0644.
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// Names of a file system's longest length and of lengths just over what a new file's name adds
// to them, one in two-byte characters.
std::vector<std::string> LongNames(const fs::path& folder) {
  const size_t longest = static_cast<size_t>(pathconf(folder.c_str(), _PC_NAME_MAX));
  std::string accented;
  while (accented.size() + 2 <= longest) accented += "\u00e9";
  // Evens out an odd limit: at 255 bytes, 127 accented letters take 254 and one x fills the last.
  accented.resize(longest, 'x');
  // A new file's name adds a dot, ".k5w-" and eight characters, 14 bytes in all. With a limit of
  // 255, a name of 242 would come to 256, just one too long.
  return {std::string(longest, 'n'), std::string(longest - 13, 'n'), accented};
}

class AtomicFileTest : public ::testing::Test {
 protected:
  AtomicFileTest() {
    // A writable array, because mkdtemp puts the folder's real name in place of the X characters.
    char pattern[] = "/tmp/k5w-atomic-XXXXXX";
    dir_ = mkdtemp(pattern);
  }
  ~AtomicFileTest() override {
    // A folder with something mounted on it cannot be removed, so the unmount comes first. It also
    // runs after tests that mounted nothing.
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
  // 0640 is not what a common umask of 022 gives, so finding it after the second write shows that
  // it was carried over.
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
  // The check and the write have to agree on the cause, so that a caller who checks first learns
  // what the write would say.
  for (const auto& [path, cause] : cases) {
    EXPECT_EQ(CheckWritable(path).cause, cause) << path;
    EXPECT_EQ(WriteFileAtomically(path, "new").cause, cause) << path;
  }
  EXPECT_EQ(ReadText(dir_ / "real"), "kept");
  EXPECT_TRUE(fs::is_symlink(dir_ / "link"));
  // Neither "nowhere" nor "missing" is in the list: the dangling link's target and the absent
  // folder were not created.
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
  // The new file that could not be filled is gone again; "filler" is what took up the space.
  EXPECT_EQ(Names(disk), (std::set<std::string>{"x.json", "filler"}));
}

TEST_F(AtomicFileTest, AReadOnlyFolderIsFoundByTheCheck) {
  if (!test::ScratchMounts::Available()) GTEST_SKIP() << "no mount namespace may be made here";
  const fs::path folder = dir_ / "mounted";
  // A read-only mount refuses root as well, which permission bits on a folder would not.
  ASSERT_TRUE(test::ScratchMounts::Mount(folder, true));
  EXPECT_EQ(CheckWritable(folder / "x.json").cause, "Read-only file system");
  EXPECT_EQ(WriteFileAtomically(folder / "x.json", "new").cause, "Read-only file system");
  EXPECT_TRUE(fs::is_empty(folder));
}

TEST_F(AtomicFileTest, TheUsersOwnFileKeepsItsPermissionBitsButNoSetIdOrStickyBit) {
  const fs::path target = dir_ / "x.json";
  // The first number is the mode before and the second the one after: 06755 loses both set-ID
  // bits, 02640 the set-group-ID bit and 01604 the sticky bit.
  const std::pair<mode_t, mode_t> cases[] = {{06755, 0755}, {02640, 0640}, {01604, 0604}};
  for (const auto& [before, after] : cases) {
    std::ofstream(target) << "old";
    // The mode is set after the text is written, because writing to a file can clear its set-ID
    // bits.
    ASSERT_EQ(chmod(target.c_str(), before), 0);
    ASSERT_FALSE(WriteFileAtomically(target, "new").failed());
    struct stat info {};
    ASSERT_EQ(lstat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, after) << std::oct << before;
  }
}

TEST_F(AtomicFileTest, APrivateFileIsTheUsersAloneWhateverTheUmaskOrTheFileItReplaces) {
  const fs::path target = dir_ / "private.json";
  // With a umask of 0 nothing is masked out, so the 0600 expected below has to come from the write
  // itself.
  const mode_t mask = umask(0);
  const FileError made = WritePrivateFileAtomically(target, "new");
  std::ofstream(dir_ / "open.json") << "old";
  chmod((dir_ / "open.json").c_str(), 0664);
  const FileError replaced = WritePrivateFileAtomically(dir_ / "open.json", "newer");
  // Put back before the first ASSERT, which returns from the test when it fails and would leave
  // the umask at 0 for later tests.
  umask(mask);
  ASSERT_FALSE(made.failed()) << made.cause;
  ASSERT_FALSE(replaced.failed()) << replaced.cause;
  EXPECT_EQ(fs::status(target).permissions(), static_cast<fs::perms>(0600));
  EXPECT_EQ(fs::status(dir_ / "open.json").permissions(), static_cast<fs::perms>(0600));
  EXPECT_EQ(ReadText(dir_ / "open.json"), "newer");
}

// Root replacing the file of another user, set-ID bits and all, in a folder open to all as /tmp.
TEST_F(AtomicFileTest, AFileOfSomeoneElseIsReplacedByOneAsTheUserMakesIt) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can give a file to someone else";
  const fs::path shared = dir_ / "shared";
  fs::create_directory(shared);
  ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
  const fs::path target = shared / "x.json";
  // One mode is wider than a new file's and one narrower, so copying either would be noticed.
  for (const mode_t before : {06777, 0600}) {
    std::ofstream(target) << "theirs";
    ASSERT_EQ(chown(target.c_str(), kSomeoneElse, kSomeoneElse), 0);
    // The mode comes after the owner because chown clears the set-ID bits on Linux.
    ASSERT_EQ(chmod(target.c_str(), before), 0);
    ASSERT_FALSE(WriteFileAtomically(target, "new").failed());
    struct stat info {};
    ASSERT_EQ(lstat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, geteuid());
    EXPECT_EQ(info.st_mode & 07777, NewFileMode()) << std::oct << before;
    EXPECT_EQ(ReadText(target), "new");
  }
}

TEST_F(AtomicFileTest, ANameOfAnyLengthTheFileSystemTakesIsWrittenAndReplaced) {
  for (const std::string& name : LongNames(dir_)) {
    const fs::path target = dir_ / name;
    EXPECT_FALSE(CheckWritable(target).failed()) << name.size();
    ASSERT_FALSE(WriteFileAtomically(target, "first").failed()) << name.size();
    ASSERT_FALSE(WriteFileAtomically(target, "second").failed()) << name.size();
    EXPECT_EQ(ReadText(target), "second");
    EXPECT_EQ(Names(dir_), (std::set<std::string>{name}));
    fs::remove(target);
  }
}

TEST_F(AtomicFileTest, LeftoverFilesOfTheTargetAreRemovedAndNothingElse) {
  const fs::path target = dir_ / "x.json";
  std::ofstream(target) << "kept";
  std::ofstream(dir_ / ".x.json.k5w-aB3dEf9h") << "left by a killed write";
  // The folder and the link have names of a leftover's exact form, so only their kind can save
  // them.
  std::set<std::string> kept = {"x.json", ".x.json.k5w-folder12", ".x.json.k5w-linkLINK"};
  // Near misses of a leftover's name: seven characters at the end, nine, eight with a dash among
  // them, another target, no leading dot, and another ending.
  for (const char* name : {".x.json.k5w-abcdefg", ".x.json.k5w-abcdefghi", ".x.json.k5w-abc-efgh",
                           ".y.json.k5w-abcdefgh", "x.json.k5w-abcdefgh", ".x.json.tmp"}) {
    std::ofstream(dir_ / name) << "the user's own";
    kept.insert(name);
  }
  fs::create_directory(dir_ / ".x.json.k5w-folder12");
  fs::create_symlink(target, dir_ / ".x.json.k5w-linkLINK");
  // Only root can give a file away, so this case is left out for other users.
  if (geteuid() == 0) {
    std::ofstream(dir_ / ".x.json.k5w-theirs12") << "someone else's";
    ASSERT_EQ(chown((dir_ / ".x.json.k5w-theirs12").c_str(), kSomeoneElse, kSomeoneElse), 0);
    kept.insert(".x.json.k5w-theirs12");
  }
  RemoveLeftoverFiles(target);
  EXPECT_EQ(Names(dir_), kept);
  EXPECT_EQ(ReadText(target), "kept");
}

// A write killed after making its new file leaves it; the removal finds it for a name of any
// length, where the new file's name holds only the start of the target's.
TEST_F(AtomicFileTest, TheNewFileOfAKilledWriteIsFoundAsALeftover) {
  const fs::path folder = dir_ / "held";
  fs::create_directory(folder);
  const size_t longest = static_cast<size_t>(pathconf(folder.c_str(), _PC_NAME_MAX));
  std::vector<std::string> names = LongNames(folder);
  names.push_back("x.json");
  for (const std::string& name : names) {
    std::optional<test::HeldOpen> held;
    {
      // The holder lives in its own block, so it is gone before the test looks for the leftover
      // and removes it.
      test::HeldOpens opens(folder);
      if (!opens.Available()) GTEST_SKIP() << "holding opens needs root";
      const pid_t child = fork();
      // The child leaves through _exit, which skips the exit handlers and buffers it inherited
      // from the test program.
      if (child == 0) _exit(WriteFileAtomically(folder / name, "new").failed() ? 1 : 0);
      held = opens.WaitFor(".");
      ASSERT_TRUE(held.has_value()) << name.size();
      // Killed while its open is held, the child cannot go on to finish the replacement or to
      // clean up.
      kill(child, SIGKILL);
      waitpid(child, nullptr, 0);
      test::HeldOpens::Forget(*held);
    }
    EXPECT_TRUE(fs::exists(held->path));
    EXPECT_LE(held->path.filename().string().size(), longest);
    RemoveLeftoverFiles(folder / name);
    EXPECT_TRUE(fs::is_empty(folder)) << name.size();
  }
}

}  // namespace
}  // namespace k5w
