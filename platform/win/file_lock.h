#pragma once

#include <cstdint>
#include <string>

#include "cross_process_lock.h"
#include "file_error.h"
#include "unique_handle.h"

namespace k5w {

// The Windows FileLock: a named mutex whose name is derived from the path, so that every program
// of ours that names the same device or lock file shares it. Windows gives the mutex up when its
// holder ends, however it ends. A device's mutex is global, since other users' programs may use
// the device too: every local user may wait on it and let it go, and do nothing more. A lock
// file is this user's, so its mutex lives in the user's session.
// Windows keeps no queue of our waiters between tries, and does not say who holds a mutex: the
// waiters are served as they happen to try, and the holder is not known.
class FileLock final : public CrossProcessLock {
 public:
  enum class Kind : uint8_t {
    kDeviceNode,  // a HID collection's device path
    kOwnFile,     // a lock file of this user's; the file itself is not made
  };
  FileLock(const std::string& path, Kind kind);

  // The mutex is made with the lock: there is no file to open.
  static FileError Open() { return {}; }

  // A mutex this user is refused (one that another user's program made with Windows' default
  // security) counts as held: TryLock fails until that mutex is gone. Where the mutex cannot be
  // made for another reason, the lock is taken without it and the exchange goes ahead as it
  // would without locking.
  bool TryLock() override;
  void Unlock() override;
  DeviceHolder Holder() const override { return {}; }

 private:
  void OpenMutex();

  std::wstring name_;
  Kind kind_;
  UniqueHandle mutex_;
  bool refused_ = false;
  int depth_ = 0;
};

// The mutex's name for the path: the namespace, then a hash of the path in lower case, since
// Windows compares device paths and file names without case.
std::wstring LockMutexName(const std::string& path, FileLock::Kind kind);

}  // namespace k5w
