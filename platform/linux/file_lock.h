#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "cross_process_lock.h"

namespace k5w {

// A CrossProcessLock on a file that every program of ours opens: a device's hidraw node, which
// every user who may use the device can open, or a lock file of this user's. The holder holds
// an flock on it, which the kernel drops when the holder ends, however it ends, and which
// /proc/locks ties to the holder's process. Programs waiting for it keep their places in line as
// byte-range locks on the same file (open file description locks, so that they too end with
// their program): a ring of places, taken one after the other, served from the oldest.
class FileLock final : public CrossProcessLock {
 public:
  enum class Kind : uint8_t {
    kDeviceNode,  // exists; opened for reading and writing
    kOwnFile,     // made with mode 0600 when missing; must be this user's regular file
  };
  FileLock(std::string path, Kind kind);
  ~FileLock() override;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  // Where the file cannot be opened (it cannot happen to a node that is open already), the lock
  // is taken without it and the exchange goes ahead as it would without locking.
  bool TryLock() override;
  void StopWaiting() override;
  void Unlock() override;
  DeviceHolder Holder() const override;

 private:
  bool Open();
  void JoinLine();
  void LeaveLine();

  std::string path_;
  Kind kind_;
  int fd_ = -1;
  bool openTried_ = false;
  int depth_ = 0;
  int place_ = -1;  // this program's place in line while it waits
};

// The process that holds an exclusive flock on the file with the given /proc/locks ID
// ("fe:00:12435457": the file system's major and minor number in hex, the inode), as read from
// the text of /proc/locks; nothing when no such lock is listed.
std::optional<int> FlockHolderPid(std::string_view procLocks, std::string_view fileId);

}  // namespace k5w
