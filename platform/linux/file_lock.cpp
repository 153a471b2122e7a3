#include "file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <utility>

namespace k5w {

namespace {
constexpr mode_t kLockFileMode = 0600;

// /proc/locks names a file by its file system's device numbers and its inode.
std::string FileId(int fd) {
  struct stat info {};
  if (fstat(fd, &info) != 0) return {};
  char id[64];
  std::snprintf(id, sizeof id, "%02x:%02x:%lu", major(info.st_dev), minor(info.st_dev),
                static_cast<unsigned long>(info.st_ino));
  return id;
}

std::string ReadAll(const std::string& path) {
  std::ifstream file(path);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// A process's name as the kernel keeps it; empty where /proc does not show it.
std::string ProgramName(int pid) {
  std::string name = ReadAll("/proc/" + std::to_string(pid) + "/comm");
  if (name.ends_with('\n')) name.pop_back();
  return name;
}
}  // namespace

FileLock::FileLock(std::string path, Kind kind) : path_(std::move(path)), kind_(kind) {}

FileLock::~FileLock() {
  if (fd_ >= 0) close(fd_);
}

FileError FileLock::Open() {
  const std::lock_guard guard(mutex_);
  return OpenLocked();
}

FileError FileLock::OpenLocked() {
  if (openError_) return *openError_;
  openError_.emplace();
  if (kind_ == Kind::kDeviceNode) {
    fd_ = open(path_.c_str(), O_RDWR | O_CLOEXEC);
    if (fd_ < 0) *openError_ = FileErrorOf(errno);
    return *openError_;
  }
  // Read-only: an flock needs no more, and a lock file that is there serves on a read-only disk.
  // O_NONBLOCK: opening a pipe for reading would wait for a writer.
  fd_ =
      open(path_.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, kLockFileMode);
  if (fd_ < 0) {
    *openError_ = errno == ELOOP ? FileError{"Is a symbolic link"} : FileErrorOf(errno);
    return *openError_;
  }
  struct stat info {};
  if (fstat(fd_, &info) != 0) {
    *openError_ = FileErrorOf(errno);
  } else if (!S_ISREG(info.st_mode)) {
    *openError_ = {"Not a regular file"};
  } else if (info.st_uid != getuid()) {
    // A file that another user planted under the name (possible only with a hard link).
    *openError_ = {"Owned by another user"};
  }
  if (openError_->failed()) {
    close(fd_);
    fd_ = -1;
  }
  return *openError_;
}

bool FileLock::TryLock() {
  const std::lock_guard guard(mutex_);
  if (depth_ > 0) {
    if (owner_ != std::this_thread::get_id()) return false;
    ++depth_;
    return true;
  }
  if (OpenLocked().failed() && kind_ == Kind::kOwnFile) return false;
  if (fd_ >= 0 && flock(fd_, LOCK_EX | LOCK_NB) != 0) return false;
  depth_ = 1;
  owner_ = std::this_thread::get_id();
  return true;
}

// Any thread may let go: closing a device lets go of what it held, on whichever thread closes it.
void FileLock::Unlock() {
  const std::lock_guard guard(mutex_);
  if (depth_ == 0) return;
  if (--depth_ > 0) return;
  owner_ = {};
  if (fd_ >= 0) flock(fd_, LOCK_UN);
}

DeviceHolder FileLock::Holder() const {
  std::string fileId;
  {
    const std::lock_guard guard(mutex_);
    if (fd_ < 0) return {};
    fileId = FileId(fd_);
  }
  const std::optional<int> pid = FlockHolderPid(ReadAll("/proc/locks"), fileId);
  if (!pid) return {};
  return {*pid, ProgramName(*pid)};
}

std::optional<int> FlockHolderPid(std::string_view procLocks, std::string_view fileId) {
  std::istringstream lines{std::string(procLocks)};
  // "2: FLOCK  ADVISORY  WRITE 17188 fe:00:12435457 0 EOF"; a "->" after the number marks a
  // program blocked waiting, not the holder.
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    std::string number, type, mode, access, pid, id;
    fields >> number >> type >> mode >> access >> pid >> id;
    if (type != "FLOCK" || access != "WRITE" || id != fileId) continue;
    int value = 0;
    const auto [end, error] = std::from_chars(pid.data(), pid.data() + pid.size(), value);
    if (error == std::errc{} && end == pid.data() + pid.size() && value > 0) return value;
  }
  return std::nullopt;
}

}  // namespace k5w
