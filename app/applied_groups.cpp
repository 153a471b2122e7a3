/*
 * Each function sends one group and turns the mouse's answer into a copier. The sensor and general
 * groups count whole or not at all, while the button map is judged chunk by chunk, so its copier
 * may move only half the slots.
 */
#include "applied_groups.h"

#include <algorithm>
#include <array>

#include "commands.h"
#include "transport.h"

namespace k5w {

ConfirmedFields WriteSensorGroup(const SettingsRecord& written, uint16_t delay) {
  if (WriteSensorSettings(written, delay) != kStatusSuccess) return nullptr;
  return CopySensorGroup;
}

ConfirmedFields WriteGeneralGroup(const SettingsRecord& written, uint16_t delay) {
  if (WriteGeneralSettings(written, delay) != kStatusSuccess) return nullptr;
  return CopyGeneralGroup;
}

ConfirmedFields WriteButtonGroup(const SettingsRecord& written, uint16_t delay) {
  ButtonMapChunkStatus chunks{};
  // The overall status is the last chunk's; each chunk's own status decides instead.
  WriteButtonMap(written, delay, chunks);
  std::array<bool, kButtonMapChunks> confirmed{};
  for (size_t chunk = 0; chunk < kButtonMapChunks; ++chunk) {
    confirmed[chunk] = chunks[chunk] == kStatusSuccess;
  }
  if (std::ranges::none_of(confirmed, [](bool c) { return c; })) return nullptr;
  // The array is captured by value because the copier runs after this function has returned.
  return [confirmed](const SettingsRecord& from, SettingsRecord& to) {
    constexpr size_t kSlotsPerChunk = kButtonSlotCount / kButtonMapChunks;
    for (size_t chunk = 0; chunk < kButtonMapChunks; ++chunk) {
      if (!confirmed[chunk]) continue;
      // With four slots to a chunk, chunk 1 covers slots 4 to 7.
      const size_t first = chunk * kSlotsPerChunk;
      std::copy_n(from.buttons.begin() + first, kSlotsPerChunk, to.buttons.begin() + first);
    }
  };
}

}  // namespace k5w
