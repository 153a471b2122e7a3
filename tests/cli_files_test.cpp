/*
 * Checks how k5wctl treats files: backups it writes, backups it reads, and the file that keeps the
 * simulated devices between runs. Each case sets up a file, folder or small file system, runs the
 * program and compares exit code and message, then looks at what is left on disk and in the
 * simulated mouse. A dump taken before and after a refused restore shows whether anything was
 * written. Cases that need a full or read-only disk mount a tmpfs and are skipped where that is
 * not possible.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "k5wctl_fixture.h"
#include "scratch_mounts.h"

namespace k5w::cli {
namespace {

namespace fs = std::filesystem;
using test::ProcessResult;
using test::ReadText;
using test::ScratchMounts;

// The files k5wctl writes and reads, through the built program and a real file system.
class CliFilesTest : public test::K5wctlFixture {
 protected:
  // A derived destructor runs before that of its base, so the mount is gone by the time the
  // fixture takes itself down. It is called in every test, also where nothing was mounted.
  ~CliFilesTest() override { ScratchMounts::Unmount(dir_ / "mounted"); }

  // A set, because a directory is listed in no fixed order. Comparing the whole set also finds
  // temporary files left behind.
  std::set<std::string> Names(const fs::path& folder) const {
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }

  // A tmpfs of the test's own at dir_/mounted, or nothing where no mount may be made.
  std::optional<fs::path> Mounted(bool readOnly) {
    const fs::path folder = dir_ / "mounted";
    // Asks whether mounts are possible before trying one; either failure gives nothing, and the
    // caller skips what is left of its test.
    if (!ScratchMounts::Available() || !ScratchMounts::Mount(folder, readOnly)) return {};
    return folder;
  }

  // A backup of the simulated mouse in dir_/name.
  fs::path Backup(const std::string& simulate, const std::string& name) {
    const fs::path path = dir_ / name;
    Ok({simulate, "backup", path.string()});
    return path;
  }
};

TEST_F(CliFilesTest, BackupReplacesItsFileWholeAndTouchesNoOtherFile) {
  const fs::path folder = dir_ / "backups";
  fs::create_directory(folder);
  const fs::path path = folder / "x.json";
  // A likely name for a temporary file, already in use by the user: a backup that wrote through it
  // would destroy this text.
  std::ofstream(folder / "x.json.tmp") << "the user's own";
  std::ofstream(path) << "an older backup";
  // Tighter than the usual mode of a new file, so the check below can tell that the replacement
  // took over the old file's mode.
  ASSERT_EQ(chmod(path.c_str(), 0600), 0);
  EXPECT_EQ(Ok({"--simulate=wired", "backup", path.string()}),
            "Saved the configuration to " + path.string() + ".\n");
  EXPECT_EQ(Json(ReadText(path)).at("format"), "k5wctl-backup");
  EXPECT_EQ(fs::status(path).permissions(), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(ReadText(folder / "x.json.tmp"), "the user's own");
  EXPECT_EQ(Names(folder), (std::set<std::string>{"x.json", "x.json.tmp"}));
}

TEST_F(CliFilesTest, DashIsStandardOutputForBackupAndStandardInputForRestore) {
  const std::string original = Ok({"--simulate=wired", "dump"});
  const std::string backup = Ok({"--simulate", "backup", "-"});
  EXPECT_EQ(Json(backup).at("block"), Json(Ok({"--simulate", "dump", "--json"})).at("block"));
  // The dash must not have been taken for a file name in the current folder.
  EXPECT_FALSE(fs::exists("-"));

  Ok({"--simulate", "set", "lod=2mm", "button.back=mute"});
  // The second argument of K5wctl is the file that the program gets as its standard input.
  std::ofstream(dir_ / "piped") << backup;
  const ProcessResult restore = K5wctl({"--simulate", "restore", "-"}, dir_ / "piped");
  EXPECT_EQ(restore.exitCode, 0) << restore.err;
  EXPECT_EQ(Ok({"--simulate", "dump"}), original);
}

// With no mouse answering, reading the device would fail with exit 1: exit 2 and the file's
// message show that the file was looked at first.
TEST_F(CliFilesTest, AFileThatCannotBeWrittenIsFoundBeforeTheDeviceIsRead) {
  fs::create_directory(dir_ / "folder");
  std::ofstream(dir_ / "real.json") << "kept";
  fs::create_symlink(dir_ / "real.json", dir_ / "link.json");
  const std::pair<fs::path, std::string> cases[] = {
      {dir_ / "folder", "Is a directory"},
      {dir_ / "link.json", "Is a symbolic link"},
      {"/dev/stdout", "Is a symbolic link"},
      {"/dev/null", "Not a regular file"},
      {dir_ / "missing" / "x.json", "No such file or directory"},
  };
  for (const auto& [path, cause] : cases) {
    const ProcessResult run = K5wctl({"--simulate=off", "backup", path.string()});
    EXPECT_EQ(run.exitCode, 2) << path;
    EXPECT_EQ(run.err, "k5wctl: cannot write " + path.string() + ": " + cause + "\n");
    EXPECT_EQ(run.out, "");
  }
  // The refusal must leave both ends alone: the file behind the link keeps its text, and the link
  // is still a link, not replaced by a new file.
  EXPECT_EQ(ReadText(dir_ / "real.json"), "kept");
  EXPECT_TRUE(fs::is_symlink(dir_ / "link.json"));
  EXPECT_TRUE(fs::is_empty(dir_ / "folder"));
}

TEST_F(CliFilesTest, AReadOnlyFolderIsFoundBeforeTheDeviceIsRead) {
  const std::optional<fs::path> folder = Mounted(true);
  if (!folder) GTEST_SKIP() << "no mount namespace may be made here";
  const ProcessResult run = K5wctl({"--simulate=off", "backup", (*folder / "x.json").string()});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.err,
            "k5wctl: cannot write " + (*folder / "x.json").string() + ": Read-only file system\n");
}

TEST_F(CliFilesTest, AFullDiskLeavesTheOlderBackupAsItWas) {
  const std::optional<fs::path> disk = Mounted(false);
  if (!disk) GTEST_SKIP() << "no mount namespace may be made here";
  const fs::path path = *disk / "x.json";
  std::ofstream(path) << "an older backup";
  // Filled only after the older backup is in place, so that one has its space and the new one
  // finds none.
  ScratchMounts::Fill(*disk);
  const ProcessResult run = K5wctl({"--simulate=wired", "backup", path.string()});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.err, "k5wctl: cannot write " + path.string() + ": No space left on device\n");
  EXPECT_EQ(ReadText(path), "an older backup");
  // Only the older backup and the file that filled the disk remain: the unfinished new file has
  // been removed.
  EXPECT_EQ(Names(*disk), (std::set<std::string>{"x.json", "filler"}));
}

// Anything but a small regular file is refused before it is read whole, and nothing is written.
TEST_F(CliFilesTest, RestoreReadsOnlyASmallRegularFileOrStandardInput) {
  const fs::path good = Backup("--simulate=wired", "good.json");
  const std::string before = Ok({"--simulate", "dump"});
  const std::string text = ReadText(good);

  fs::create_directory(dir_ / "folder");
  // Opening a fifo for reading normally blocks until someone writes, and nobody does here, so the
  // program must refuse it without waiting.
  ASSERT_EQ(mkfifo((dir_ / "fifo").c_str(), 0600), 0);
  std::string members = "{";
  // Valid JSON, but far over the limit: a member takes about 11 bytes, so 100000 of them come to
  // roughly 1.1 MB against 65536 bytes.
  for (int i = 0; i < 100000; ++i) members += (i ? ",\"m" : "\"m") + std::to_string(i) + "\":0";
  std::ofstream(dir_ / "members.json") << members << "}";
  const std::string spaces(150000, ' ');
  // A good backup between 300000 blanks. A parser would accept it, so only the size can be the
  // reason to refuse it.
  std::ofstream(dir_ / "padded.json") << spaces << text << spaces;
  std::ofstream(dir_ / "large-input") << std::string(70000, ' ');
  // Counting from 0, the second "version" starts at byte 38, right after the comma at 37; the
  // expected message names that position.
  std::ofstream(dir_ / "repeated.json") << R"({"format":"k5wctl-backup","version":1,"version":1})";

  struct Case {
    std::string file;
    // What standard input holds: it matters where file is "-" and is empty for the others.
    fs::path input;
    std::string message;
  };
  const std::string at = dir_.string() + "/";
  const Case cases[] = {
      {at + "folder", "/dev/null", "cannot read " + at + "folder: Is a directory"},
      {"/dev/zero", "/dev/null", "cannot read /dev/zero: Not a regular file"},
      {at + "fifo", "/dev/null", "cannot read " + at + "fifo: Not a regular file"},
      {at + "members.json", "/dev/null", "cannot read " + at + "members.json: Larger than 64 KiB"},
      {at + "padded.json", "/dev/null", "cannot read " + at + "padded.json: Larger than 64 KiB"},
      {"-", dir_ / "large-input", "cannot read standard input: Larger than 64 KiB"},
      {at + "missing.json", "/dev/null",
       "cannot read " + at + "missing.json: No such file or directory"},
      {at + "repeated.json", "/dev/null",
       at + "repeated.json: not JSON: member \"version\" repeated at byte 38"},
      {"-", "/dev/null",
       "standard input: not JSON: syntax error while parsing value - unexpected end of input; "
       "expected '[', '{', or a literal at byte 0"},
  };
  for (const Case& c : cases) {
    const ProcessResult run = K5wctl({"--simulate", "restore", c.file}, c.input);
    EXPECT_EQ(run.exitCode, 2) << c.file;
    EXPECT_EQ(run.err, "k5wctl: " + c.message + "\n");
  }
  EXPECT_EQ(Ok({"--simulate", "dump"}), before);

  // A link to a backup is read as the backup.
  fs::create_symlink(good, dir_ / "link.json");
  // Moves the mouse away from the backup, so that the equal dump below can only come from the
  // restore.
  Ok({"--simulate", "set", "lod=2mm"});
  Ok({"--simulate", "restore", (dir_ / "link.json").string()});
  EXPECT_EQ(Ok({"--simulate", "dump"}), before);
}

// The mouse is changed after the backup was taken: a backup accepted would change it back.
TEST_F(CliFilesTest, ABackupWithANulByteOrTextAfterItIsRefusedAndTheMouseLeftAlone) {
  const std::string backup = ReadText(Backup("--simulate=wired", "good.json"));
  Ok({"--simulate", "set", "lod=2mm"});
  const std::string changed = Ok({"--simulate", "dump"});
  const std::string at = dir_.string() + "/";
  // Positions count from 0, so backup.size() is the first byte after the backup. The NUL stands
  // right there; in the second tail the newline is allowed as white space and the brace one byte
  // later is reported. The length 1 is needed because a plain "\0" would make an empty string.
  const std::pair<std::string, std::string> tails[] = {
      {std::string("\0", 1) + "garbage",
       "unexpected NUL byte at byte " + std::to_string(backup.size())},
      {"\n}garbage",
       "unexpected text after the value at byte " + std::to_string(backup.size() + 1)},
  };
  for (const auto& [tail, message] : tails) {
    std::ofstream(dir_ / "tailed.json", std::ios::binary) << backup << tail;
    // The same bytes are offered by name and through standard input: both ways must refuse them,
    // differing only in the source they name.
    for (const std::string& file : {at + "tailed.json", std::string("-")}) {
      const ProcessResult run = K5wctl({"--simulate", "restore", file}, dir_ / "tailed.json");
      EXPECT_EQ(run.exitCode, 2) << file;
      const std::string source = file == "-" ? "standard input" : file;
      EXPECT_EQ(run.err, "k5wctl: " + source + ": not JSON: " + message + "\n");
    }
  }
  EXPECT_EQ(Ok({"--simulate", "dump"}), changed);
}

// The new file's name adds 14 bytes to the backup's: a name near the longest still fits.
TEST_F(CliFilesTest, BackupWritesNamesOfAnyLengthTheFileSystemTakes) {
  const fs::path folder = dir_ / "backups";
  fs::create_directory(folder);
  // Most Linux file systems end names at 255 bytes. With 14 more, 250 would become 264, so the
  // temporary name cannot simply be the backup's name plus a suffix.
  for (const size_t length : {250, 255}) {
    const std::string name = std::string(length - 5, 'n') + ".json";
    const ProcessResult run = K5wctl({"--simulate=wired", "backup", (folder / name).string()});
    EXPECT_EQ(run.exitCode, 0) << length << ": " << run.err;
    EXPECT_EQ(Json(ReadText(folder / name)).at("format"), "k5wctl-backup");
    EXPECT_EQ(Names(folder), (std::set<std::string>{name}));
    // Clears the folder for the next length, whose check expects a single name.
    fs::remove(folder / name);
  }
}

// Root writing a backup over the set-ID file of another user in a folder open to all, as /tmp.
TEST_F(CliFilesTest, BackupOverAFileOfSomeoneElseIsTheUsersWithTheModeOfANewFile) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can give a file to someone else";
  const fs::path shared = dir_ / "shared";
  fs::create_directory(shared);
  ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
  const fs::path path = shared / "x.json";
  std::ofstream(path) << "theirs";
  constexpr uid_t kNobody = 65534;
  ASSERT_EQ(chown(path.c_str(), kNobody, kNobody), 0);
  // Comes after chown, because changing the owner can clear the set-ID bits that this case is
  // about.
  ASSERT_EQ(chmod(path.c_str(), 06777), 0);
  Ok({"--simulate=wired", "backup", path.string()});
  struct stat info {};
  ASSERT_EQ(lstat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, geteuid());
  // The mask can only be read by setting one, so 0 is set for a moment and the old mask put back
  // at once.
  const mode_t mask = umask(0);
  umask(mask);
  // With a mask of 022 this expects 0666 & ~022 = 0644. Comparing all of 07777 also proves that
  // the set-ID bits are gone.
  EXPECT_EQ(info.st_mode & 07777, 0666 & ~mask);
}

// A backup taken through the receiver holds 4000 Hz; on the cable it may not replace the 1000 Hz
// the mouse holds there, as set may not, but a backup of the same rate restores.
TEST_F(CliFilesTest, RestoreOnTheCableRefusesARateTheCableCannotRunAsSetDoes) {
  const fs::path wireless = Backup("--simulate=wireless", "wireless.json");
  // Puts the mouse at the cable's own rate, so the refused restore has something to leave
  // unchanged.
  Ok({"--simulate=wired", "set", "polling=1000"});
  const std::string before = Ok({"--simulate", "dump"});
  const ProcessResult run = K5wctl({"--simulate", "restore", wireless.string()});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.err,
            "k5wctl: bad value \"4000\" for polling: the mouse on its cable runs at 1000 Hz; "
            "allowed 1000\n");
  EXPECT_EQ(Ok({"--simulate", "dump"}), before);

  // The same file is accepted through the receiver, so it was the connection and not the backup
  // that stood in the way.
  Ok({"--simulate=wireless", "restore", wireless.string()});
  EXPECT_EQ(Json(Ok({"--simulate", "show", "--json"})).at("settings").at("polling").at("value"),
            "4000");
}

TEST_F(CliFilesTest, SimulatedStateThatCannotBeKeptIsAnError) {
  // A folder where the state file belongs makes saving fail even for root, whom file modes would
  // not stop.
  fs::create_directory(runtimeDir_ / "k5w-sim-state");
  const ProcessResult folder = K5wctl({"--simulate=wired", "set", "cpi1=1000"});
  EXPECT_EQ(folder.exitCode, 1);
  EXPECT_EQ(folder.err, "k5wctl: cannot keep the simulated devices' state in " +
                            (runtimeDir_ / "k5w-sim-state").string() + ": Is a directory\n");
  // The command has done its work and printed its result; the failure comes when the state is to
  // be kept, and still turns the exit code to 1.
  EXPECT_NE(folder.out, "");
  // Bad input stays bad input.
  EXPECT_EQ(K5wctl({"--simulate", "set", "lod=3mm"}).exitCode, 2);

  // Open to other users, the folder no longer counts as this user's alone. It is refused up front,
  // so status prints nothing.
  ASSERT_EQ(chmod(runtimeDir_.c_str(), 0755), 0);
  const ProcessResult shared = K5wctl({"--simulate=wired", "status"});
  EXPECT_EQ(shared.exitCode, 1);
  EXPECT_EQ(shared.err,
            "k5wctl: the simulated devices keep their state in a folder of this user's alone: "
            "$XDG_RUNTIME_DIR, else /tmp/k5w-UID (mode 0700); neither is one\n");
  EXPECT_EQ(shared.out, "");
  // The folder must be private again for whatever uses it after this point.
  ASSERT_EQ(chmod(runtimeDir_.c_str(), 0700), 0);

  // Left to the end, so that a machine without mounts still runs the checks above before the test
  // is skipped.
  const std::optional<fs::path> disk = Mounted(false);
  if (!disk) GTEST_SKIP() << "no mount namespace may be made here";
  // From here on the program is to keep its state on the small disk, which is then filled so that
  // saving has no room.
  runtimeDir_ = *disk;
  ScratchMounts::Fill(*disk);
  const ProcessResult full = K5wctl({"--simulate=wired", "set", "cpi1=1000"});
  EXPECT_EQ(full.exitCode, 1);
  EXPECT_EQ(full.err, "k5wctl: cannot keep the simulated devices' state in " +
                          (*disk / "k5w-sim-state").string() + ": No space left on device\n");
}

}  // namespace
}  // namespace k5w::cli
