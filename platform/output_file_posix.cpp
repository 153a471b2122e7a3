#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "output_file.h"
#include "write_all.h"

namespace k5w {

namespace {
// A new file is for this user's eyes only: what it holds is theirs (a trace of their devices).
constexpr mode_t kNewFileMode = 0600;

// Refuses what is no regular file before it is opened: opening a device may act on it.
FileError CheckTarget(const std::filesystem::path& path) {
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0) return errno == ENOENT ? FileError{} : FileErrorOf(errno);
  if (S_ISDIR(info.st_mode)) return FileErrorOf(EISDIR);
  if (S_ISLNK(info.st_mode)) return {"Is a symbolic link"};
  if (!S_ISREG(info.st_mode)) return {"Not a regular file"};
  return {};
}

// Empties the file opened, once it is found to be a regular one.
FileError CheckOpened(int fd) {
  struct stat info {};
  if (fstat(fd, &info) != 0) return FileErrorOf(errno);
  if (!S_ISREG(info.st_mode)) return {"Not a regular file"};
  if (ftruncate(fd, 0) != 0) return FileErrorOf(errno);
  return {};
}
}  // namespace

OutputFile::~OutputFile() {
  if (fd_ >= 0) close(fd_);
}

FileError OutputFile::Open(const std::filesystem::path& path) {
  if (FileError error = CheckTarget(path); error.failed()) return error;
  // Something else may take the name meanwhile. O_NOFOLLOW refuses a link; O_NONBLOCK keeps a
  // pipe from holding the open until a reader comes; only a regular file found after the open is
  // emptied.
  const int fd =
      open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, kNewFileMode);
  if (fd < 0) return errno == ELOOP ? FileError{"Is a symbolic link"} : FileErrorOf(errno);
  if (FileError error = CheckOpened(fd); error.failed()) {
    close(fd);
    return error;
  }
  fd_ = fd;
  return {};
}

FileError OutputFile::Write(std::string_view text) {
  return WriteAll(fd_, text);
}

}  // namespace k5w
