#pragma once

#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace k5w {

using Millis = std::chrono::milliseconds;

// Every wait of the program goes through the one clock set here, so that tests can run on
// virtual time and assert each pause exactly.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual void Sleep(Millis duration) = 0;
  virtual Millis Now() const = 0;
};

class RealClock final : public Clock {
 public:
  void Sleep(Millis duration) override;
  Millis Now() const override;
};

// Advances at once on every sleep and records it. Sleeps are kept per thread, so that a
// listener thread's pauses never mix into the pauses a test asserts on its own thread.
class VirtualClock final : public Clock {
 public:
  void Sleep(Millis duration) override;
  Millis Now() const override;
  void Advance(Millis duration);
  std::vector<Millis> Sleeps() const;  // the calling thread's sleeps, in order
  std::vector<Millis> Sleeps(std::thread::id thread) const;
  void ClearSleeps();

 private:
  mutable std::mutex mutex_;
  Millis now_{0};
  std::vector<std::pair<std::thread::id, Millis>> sleeps_;
};

Clock& GetClock();
void SetClock(Clock& clock);

}  // namespace k5w
