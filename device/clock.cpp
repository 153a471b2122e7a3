/*
 * Supplies real and virtual time behind one global clock pointer, which starts at the real clock.
 * The virtual clock guards its time and its sleep log with one mutex, since several threads may
 * sleep on it.
 */
#include "clock.h"

#include <atomic>

namespace k5w {

void RealClock::Sleep(Millis duration) {
  std::this_thread::sleep_for(duration);
}

Millis RealClock::Now() const {
  // A steady clock never runs backwards, so differences between two readings are usable as
  // durations; the value is not a time of day.
  return std::chrono::duration_cast<Millis>(std::chrono::steady_clock::now().time_since_epoch());
}

void VirtualClock::Sleep(Millis duration) {
  std::lock_guard lock(mutex_);
  now_ += duration;
  sleeps_.emplace_back(std::this_thread::get_id(), duration);
}

Millis VirtualClock::Now() const {
  std::lock_guard lock(mutex_);
  return now_;
}

void VirtualClock::Advance(Millis duration) {
  std::lock_guard lock(mutex_);
  // Moves time without logging a sleep, so Sleeps() is unaffected.
  now_ += duration;
}

std::vector<Millis> VirtualClock::Sleeps() const {
  return Sleeps(std::this_thread::get_id());
}

std::vector<Millis> VirtualClock::Sleeps(std::thread::id thread) const {
  std::lock_guard lock(mutex_);
  std::vector<Millis> its;
  for (const auto& [sleeper, duration] : sleeps_) {
    if (sleeper == thread) its.push_back(duration);
  }
  return its;
}

void VirtualClock::ClearSleeps() {
  std::lock_guard lock(mutex_);
  sleeps_.clear();
}

namespace {
RealClock g_realClock;
// Atomic because listener threads take their pauses while a test may swap clocks.
std::atomic<Clock*> g_clock = &g_realClock;
}  // namespace

Clock& GetClock() {
  return *g_clock;
}
void SetClock(Clock& clock) {
  // Only the address is kept: the clock must outlive its use here.
  g_clock = &clock;
}

}  // namespace k5w
