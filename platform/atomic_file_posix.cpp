#include "atomic_file.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <random>
#include <string>

#include "atomic_file_unfinished.h"
#include "write_all.h"

namespace k5w {

namespace {
namespace fs = std::filesystem;

// As any file the user makes: the umask takes away what it should.
constexpr mode_t kNewFileMode = 0666;
constexpr mode_t kPrivateFileMode = 0600;
// Another process would have to create this many of our random names first.
constexpr int kNameAttempts = 100;
constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr size_t kRandomLetters = 8;
// ".NAME.k5w-XXXXXXXX": what a new file's name adds to the target's.
constexpr std::string_view kMark = ".k5w-";
constexpr size_t kAddedLength = 1 + kMark.size() + kRandomLetters;

fs::path FolderOf(const fs::path& target) {
  return target.has_parent_path() ? target.parent_path() : fs::path(".");
}

// ".NAME.k5w-", the new file's name before its random letters. Where the whole would be longer
// than the folder's file system takes, NAME is cut short at the start of a character: any name
// that fits there can be written.
std::string NewFilePrefix(const fs::path& target) {
  const long longest = pathconf(FolderOf(target).c_str(), _PC_NAME_MAX);
  const size_t room = static_cast<size_t>(longest > 0 ? longest : NAME_MAX);
  const std::string name = target.filename().string();
  size_t kept = room > kAddedLength ? std::min(name.size(), room - kAddedLength) : 0;
  while (kept > 0 && kept < name.size() && (name[kept] & 0xC0) == 0x80) --kept;
  // Appended piece by piece: GCC 12 at -O3 takes "." + string for an overlapping copy.
  std::string prefix = ".";
  return prefix.append(name, 0, kept).append(kMark);
}

bool IsNewFileName(std::string_view name, std::string_view prefix) {
  if (!name.starts_with(prefix) || name.size() != prefix.size() + kRandomLetters) return false;
  return name.substr(prefix.size()).find_first_not_of(kLetters) == std::string_view::npos;
}

// What stands at path: nothing, or a regular file. The new file takes over the permissions of
// the user's own file, but neither set-ID bit nor the sticky bit, and nothing from a file of
// someone else: such a file is replaced by one as the user makes it.
FileError CheckTarget(const fs::path& path, std::optional<mode_t>& mode) {
  if (path.filename().empty()) return FileErrorOf(path.empty() ? ENOENT : EISDIR);
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0) {
    // A missing folder is found when the new file is created there.
    return errno == ENOENT ? FileError{} : FileErrorOf(errno);
  }
  if (S_ISDIR(info.st_mode)) return FileErrorOf(EISDIR);
  if (S_ISLNK(info.st_mode)) return {"Is a symbolic link"};
  if (!S_ISREG(info.st_mode)) return {"Not a regular file"};
  if (info.st_uid == geteuid()) mode = info.st_mode & 0777;
  return {};
}

std::string RandomLetters() {
  std::random_device random;
  std::uniform_int_distribution<size_t> pick(0, sizeof kLetters - 2);
  std::string letters;
  for (size_t i = 0; i < kRandomLetters; ++i) letters += kLetters[pick(random)];
  return letters;
}

// A new file beside the target, removed again unless renamed over it; named for
// RemoveUnfinishedFiles while it is there.
class TemporaryFile {
 public:
  ~TemporaryFile() {
    if (fd_ >= 0) close(fd_);
    const StopSignalsHeld held;
    if (!path_.empty() && !kept_) unlink(path_.c_str());
    unfinished_.reset();
  }

  // O_EXCL and O_NOFOLLOW: a name someone else made, link or not, is never opened.
  FileError Create(const fs::path& target, mode_t newFileMode = kNewFileMode) {
    const fs::path folder = FolderOf(target);
    const std::string prefix = NewFilePrefix(target);
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
      std::string name = prefix;
      const fs::path path = folder / name.append(RandomLetters());
      const StopSignalsHeld held;
      fd_ = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, newFileMode);
      if (fd_ >= 0) {
        path_ = path;
        unfinished_.emplace(path_);
        return {};
      }
      if (errno != EEXIST) return FileErrorOf(errno);
    }
    return FileErrorOf(EEXIST);
  }

  FileError Write(std::string_view text, std::optional<mode_t> mode) {
    if (mode && fchmod(fd_, *mode) != 0) return FileErrorOf(errno);
    if (FileError error = WriteAll(fd_, text); error.failed()) return error;
    // Space a file system hands out lazily may still run out here.
    if (fsync(fd_) != 0) return FileErrorOf(errno);
    const int fd = fd_;
    fd_ = -1;
    if (close(fd) != 0) return FileErrorOf(errno);
    return {};
  }

  FileError RenameTo(const fs::path& target) {
    const StopSignalsHeld held;
    if (rename(path_.c_str(), target.c_str()) != 0) return FileErrorOf(errno);
    kept_ = true;
    unfinished_.reset();
    return {};
  }

 private:
  fs::path path_;
  int fd_ = -1;
  bool kept_ = false;
  std::optional<UnfinishedFile> unfinished_;
};

// Makes the rename itself survive a crash. It has happened already, so a folder that cannot be
// synced (some file systems refuse) leaves it to the system's next sync.
void SyncFolder(const fs::path& target) {
  const int fd = open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}
}  // namespace

FileError CheckWritable(const fs::path& path) {
  std::optional<mode_t> mode;
  if (FileError error = CheckTarget(path, mode); error.failed()) return error;
  TemporaryFile probe;
  return probe.Create(path);
}

namespace {
FileError WriteFile(const fs::path& path, std::string_view text, bool userOnly) {
  std::optional<mode_t> mode;
  if (FileError error = CheckTarget(path, mode); error.failed()) return error;
  if (userOnly) mode = kPrivateFileMode;
  TemporaryFile file;
  if (FileError error = file.Create(path, userOnly ? kPrivateFileMode : kNewFileMode);
      error.failed()) {
    return error;
  }
  if (FileError error = file.Write(text, mode); error.failed()) return error;
  if (FileError error = file.RenameTo(path); error.failed()) return error;
  SyncFolder(path);
  return {};
}
}  // namespace

FileError WriteFileAtomically(const fs::path& path, std::string_view text) {
  return WriteFile(path, text, false);
}

FileError WritePrivateFileAtomically(const fs::path& path, std::string_view text) {
  return WriteFile(path, text, true);
}

void RemoveLeftoverFiles(const fs::path& path) {
  const fs::path folder = FolderOf(path);
  const std::string prefix = NewFilePrefix(path);
  std::error_code error;
  for (fs::directory_iterator entry(folder, error); !error && entry != fs::directory_iterator();
       entry.increment(error)) {
    const fs::path& leftover = entry->path();
    if (!IsNewFileName(leftover.filename().string(), prefix)) continue;
    struct stat info {};
    if (lstat(leftover.c_str(), &info) != 0) continue;
    // What cannot be removed stays: the write goes on beside it under another name.
    if (S_ISREG(info.st_mode) && info.st_uid == geteuid()) unlink(leftover.c_str());
  }
}

}  // namespace k5w
