#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "cross_process_lock.h"
#include "file_error.h"

namespace k5w {

// A CrossProcessLock on a file that every program of ours opens: a device's hidraw node, which
// every user who may use the device can open, or a lock file of this user's. The holder holds
// an flock on it, which the kernel drops when the holder ends, however it ends, and which
// /proc/locks ties to the holder's process. A waiter holds nothing: it only tries again, so a
// waiter that is stopped or slow keeps the lock from nobody, and whoever tries first after the
// holder lets go takes it.
// Within this program the lock belongs to the thread that took it: only that thread may take it
// again, and another thread waits for it as another program would.
class FileLock final : public CrossProcessLock {
 public:
  enum class Kind : uint8_t {
    kDeviceNode,  // exists; opened for reading and writing
    kOwnFile,     // made with mode 0600 when missing; must be this user's regular file; opened
                  // for reading only
  };
  FileLock(std::string path, Kind kind);
  ~FileLock() override;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  // Opens the file unless it is open already; why it cannot be opened. A lock file that cannot
  // be opened is never taken; a device node, which is open already when its lock is asked for,
  // is taken without locking should it fail all the same.
  FileError Open();

  bool TryLock() override;
  void Unlock() override;
  DeviceHolder Holder() const override;

 private:
  FileError OpenLocked();

  const std::string path_;
  const Kind kind_;
  mutable std::mutex mutex_;  // guards what follows, for the threads of this program
  int fd_ = -1;
  std::optional<FileError> openError_;  // set once the file was opened or tried
  int depth_ = 0;
  std::thread::id owner_;  // the thread that holds it while depth_ > 0
};

// The process that holds an exclusive flock on the file with the given /proc/locks ID
// ("fe:00:12435457": the file system's major and minor number in hex, the inode), as read from
// the text of /proc/locks; nothing when no such lock is listed.
std::optional<int> FlockHolderPid(std::string_view procLocks, std::string_view fileId);

}  // namespace k5w
