#pragma once

#include <mutex>

namespace k5w {

// The one lock that makes each command's request/reply exchange indivisible. Recursive: a
// thread that holds it may take it again.
class CMyCriticalSection {
 public:
  CMyCriticalSection() = default;
  virtual ~CMyCriticalSection() = default;
  CMyCriticalSection(const CMyCriticalSection&) = delete;
  CMyCriticalSection& operator=(const CMyCriticalSection&) = delete;

  void Enter() { mutex_.lock(); }
  void Leave() { mutex_.unlock(); }

 private:
  std::recursive_mutex mutex_;
};

class CCriticalSectionAutoLock {
 public:
  explicit CCriticalSectionAutoLock(CMyCriticalSection* section) : section_(section) {
    section_->Enter();
  }
  virtual ~CCriticalSectionAutoLock() { section_->Leave(); }
  CCriticalSectionAutoLock(const CCriticalSectionAutoLock&) = delete;
  CCriticalSectionAutoLock& operator=(const CCriticalSectionAutoLock&) = delete;

 private:
  CMyCriticalSection* section_;
};

inline CMyCriticalSection g_deviceLock;

}  // namespace k5w
