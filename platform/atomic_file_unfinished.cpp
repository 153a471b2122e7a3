#include "atomic_file_unfinished.h"

#include <limits.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

namespace k5w {

namespace {
// More than the writes a program of ours has under way at once: k5wctl has one, the window one
// for each thread that writes files.
constexpr int kSlots = 4;

enum class SlotState : int { kFree, kFilling, kNamed };

// A handler reads path only once state is kNamed, which is set after path is written.
struct Slot {
  std::atomic<SlotState> state{SlotState::kFree};
  char path[PATH_MAX];
};
static_assert(std::atomic<SlotState>::is_always_lock_free, "read from a signal handler");

Slot g_slots[kSlots];
}  // namespace

void RemoveUnfinishedFiles() {
  for (Slot& slot : g_slots) {
    if (slot.state.load() == SlotState::kNamed) unlink(slot.path);
  }
}

UnfinishedFile::UnfinishedFile(const std::filesystem::path& path) {
  const std::string& name = path.native();
  if (name.size() >= sizeof g_slots[0].path) return;
  for (int i = 0; i < kSlots; ++i) {
    SlotState free = SlotState::kFree;
    if (!g_slots[i].state.compare_exchange_strong(free, SlotState::kFilling)) continue;
    std::memcpy(g_slots[i].path, name.c_str(), name.size() + 1);
    g_slots[i].state.store(SlotState::kNamed);
    slot_ = i;
    return;
  }
}

UnfinishedFile::~UnfinishedFile() {
  if (slot_ >= 0) g_slots[slot_].state.store(SlotState::kFree);
}

StopSignalsHeld::StopSignalsHeld() {
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGINT);
  sigaddset(&stop, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stop, &before_);
}

StopSignalsHeld::~StopSignalsHeld() {
  pthread_sigmask(SIG_SETMASK, &before_, nullptr);
}

}  // namespace k5w
