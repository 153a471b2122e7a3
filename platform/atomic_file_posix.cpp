#include "atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <random>
#include <string>

namespace k5w {

namespace {
namespace fs = std::filesystem;

// As any file the user makes: the umask takes away what it should.
constexpr mode_t kNewFileMode = 0666;
// Another process would have to create this many of our random names first.
constexpr int kNameAttempts = 100;
constexpr size_t kRandomLetters = 8;

// What stands at path: nothing, or a regular file whose permissions the new file takes over.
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
  mode = info.st_mode & 07777;
  return {};
}

std::string RandomLetters() {
  static constexpr char kLetters[] =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::random_device random;
  std::uniform_int_distribution<size_t> pick(0, sizeof kLetters - 2);
  std::string letters;
  for (size_t i = 0; i < kRandomLetters; ++i) letters += kLetters[pick(random)];
  return letters;
}

// A new file beside the target, removed again unless Keep() is called.
class TemporaryFile {
 public:
  ~TemporaryFile() {
    if (fd_ >= 0) close(fd_);
    if (!path_.empty() && !kept_) unlink(path_.c_str());
  }

  // O_EXCL and O_NOFOLLOW: a name someone else made, link or not, is never opened.
  FileError Create(const fs::path& target) {
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
      // Appended piece by piece: GCC 12 at -O3 takes "." + string for an overlapping copy.
      std::string name = ".";
      name.append(target.filename().string()).append(".k5w-").append(RandomLetters());
      const fs::path path = folder / name;
      fd_ = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kNewFileMode);
      if (fd_ >= 0) {
        path_ = path;
        return {};
      }
      if (errno != EEXIST) return FileErrorOf(errno);
    }
    return FileErrorOf(EEXIST);
  }

  FileError Write(std::string_view text, std::optional<mode_t> mode) {
    if (mode && fchmod(fd_, *mode) != 0) return FileErrorOf(errno);
    while (!text.empty()) {
      const ssize_t written = write(fd_, text.data(), text.size());
      if (written < 0) {
        if (errno == EINTR) continue;
        return FileErrorOf(errno);
      }
      text.remove_prefix(static_cast<size_t>(written));
    }
    // Space a file system hands out lazily may still run out here.
    if (fsync(fd_) != 0) return FileErrorOf(errno);
    const int fd = fd_;
    fd_ = -1;
    if (close(fd) != 0) return FileErrorOf(errno);
    return {};
  }

  FileError RenameTo(const fs::path& target) {
    if (rename(path_.c_str(), target.c_str()) != 0) return FileErrorOf(errno);
    kept_ = true;
    return {};
  }

 private:
  fs::path path_;
  int fd_ = -1;
  bool kept_ = false;
};

// Makes the rename itself survive a crash. It has happened already, so a folder that cannot be
// synced (some file systems refuse) leaves it to the system's next sync.
void SyncFolder(const fs::path& target) {
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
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

FileError WriteFileAtomically(const fs::path& path, std::string_view text) {
  std::optional<mode_t> mode;
  if (FileError error = CheckTarget(path, mode); error.failed()) return error;
  TemporaryFile file;
  if (FileError error = file.Create(path); error.failed()) return error;
  if (FileError error = file.Write(text, mode); error.failed()) return error;
  if (FileError error = file.RenameTo(path); error.failed()) return error;
  SyncFolder(path);
  return {};
}

}  // namespace k5w
