/*
 * Keeps a list of running threads, each paired with a flag that its body's wrapper sets last.
 * Start sorts out the flagged entries and adds the new thread under the mutex, then joins outside
 * it.
 */
#include "reading_threads.h"

#include <algorithm>
#include <system_error>
#include <utility>

namespace k5w {

bool ReadingThreads::Start(std::function<void()> body) {
  std::vector<Entry> ended;
  {
    const std::lock_guard lock(mutex_);
    const auto done = std::partition(threads_.begin(), threads_.end(),
                                     [](const Entry& entry) { return !*entry.ended; });
    std::move(done, threads_.end(), std::back_inserter(ended));
    threads_.erase(done, threads_.end());
    // Shared with the thread, because entries move when the vector is partitioned or grows.
    auto flag = std::make_shared<std::atomic<bool>>(false);
    try {
      threads_.push_back({std::thread([body = std::move(body), flag] {
                            body();
                            *flag = true;
                          }),
                          flag});
    } catch (const std::system_error&) {
      return false;
    }
  }
  for (Entry& entry : ended) entry.thread.join();
  return true;
}

void ReadingThreads::JoinAll() {
  std::vector<Entry> all;
  {
    const std::lock_guard lock(mutex_);
    // Emptied under the lock but joined after it, so a slow thread does not block Start.
    all.swap(threads_);
  }
  for (Entry& entry : all) entry.thread.join();
}

}  // namespace k5w
