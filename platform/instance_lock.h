#pragma once

namespace k5w {

// The lock that lets one copy of the tool run per user session.
inline constexpr char kInstanceLockName[] = "VTR K5w 4k Configuration Tool";

// An flock'ed file named after kInstanceLockName in the user's runtime directory. The kernel
// drops the lock when the holder ends, however it ends; destroying the object releases it too.
class InstanceLock {
 public:
  InstanceLock() = default;
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  // False only when another copy holds the lock. Where no lock file can be made (no usable
  // runtime directory, a symbolic link in the file's place) the tool runs without one.
  bool Acquire();
  bool Held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

}  // namespace k5w
