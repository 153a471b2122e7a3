/*
 * Takes a non-blocking exclusive flock on a per-user file and keeps the descriptor open for as
 * long as the lock is to last.
 */
#include "instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>

#include "runtime_dir.h"

namespace k5w {

namespace {
constexpr mode_t kLockFileMode = 0600;

std::optional<std::string> LockFilePath() {
  const std::optional<std::string> dir = UserRuntimeDir();
  if (!dir) return std::nullopt;
  return *dir + "/" + kInstanceLockName + ".lock";
}

// A file that another user planted under the name (possible only with a hard link) is not ours.
bool OwnRegularFile(int fd) {
  struct stat info {};
  return fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == getuid();
}
}  // namespace

InstanceLock::~InstanceLock() {
  if (fd_ >= 0) close(fd_);
}

bool InstanceLock::Acquire() {
  // A second open would get its own file description, whose flock would conflict with the one
  // already held here and report another copy.
  if (fd_ >= 0) return true;
  const std::optional<std::string> path = LockFilePath();
  if (!path) return true;
  const int fd = open(path->c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, kLockFileMode);
  if (fd < 0) return true;
  if (!OwnRegularFile(fd)) {
    close(fd);
    return true;
  }
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // errno is read before close, which may overwrite it. Failures other than EWOULDBLOCK let the
    // tool run unlocked, with Held() false.
    const bool heldElsewhere = errno == EWOULDBLOCK;
    close(fd);
    return !heldElsewhere;
  }
  fd_ = fd;
  return true;
}

}  // namespace k5w
