#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace k5w {

// The threads that read a device for the listener or the raw mouse reader, kept so that they
// can be joined: those that have ended are joined when the next one starts, every one of them by
// JoinAll, which waits for them. A reading thread looks whether it is to stop each time its read
// returns, and reads return at least every kReadWait, so JoinAll waits no longer than that for a
// thread that was told to stop.
class ReadingThreads {
 public:
  ReadingThreads() = default;
  ~ReadingThreads() { JoinAll(); }
  ReadingThreads(const ReadingThreads&) = delete;
  ReadingThreads& operator=(const ReadingThreads&) = delete;

  // False when no thread could be made.
  bool Start(std::function<void()> body);
  void JoinAll();

 private:
  struct Entry {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> ended;
  };

  std::mutex mutex_;
  std::vector<Entry> threads_;
};

}  // namespace k5w
