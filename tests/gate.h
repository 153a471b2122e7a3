#pragma once

#include <condition_variable>
#include <mutex>

namespace k5w::test {

// A point where a thread of the program under test stops until the test opens the gate, so that
// the program can be looked at while that thread is held there.
class Gate {
 public:
  void Wait() {
    std::unique_lock lock(mutex_);
    reached_ = true;
    wake_.wait(lock, [this] { return open_; });
  }
  // A thread has come to the gate.
  bool Reached() {
    const std::lock_guard lock(mutex_);
    return reached_;
  }
  void Open() {
    {
      const std::lock_guard lock(mutex_);
      open_ = true;
    }
    wake_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable wake_;
  bool reached_ = false;
  bool open_ = false;
};

}  // namespace k5w::test
