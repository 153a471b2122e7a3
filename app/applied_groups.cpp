#include "applied_groups.h"

#include <algorithm>
#include <array>

#include "commands.h"
#include "transport.h"

namespace k5w {

ConfirmedFields WriteSensorGroup(const SettingsRecord& edited, uint16_t delay) {
  if (WriteSensorSettings(edited, delay) != kStatusSuccess) return nullptr;
  return [edited](SettingsRecord& applied) { CopySensorGroup(edited, applied); };
}

ConfirmedFields WriteGeneralGroup(const SettingsRecord& edited, uint16_t delay) {
  if (WriteGeneralSettings(edited, delay) != kStatusSuccess) return nullptr;
  return [edited](SettingsRecord& applied) { CopyGeneralGroup(edited, applied); };
}

ConfirmedFields WriteButtonGroup(const SettingsRecord& edited, uint16_t delay) {
  ButtonMapChunkStatus chunks{};
  // The overall status is the last chunk's; each chunk's own status decides instead.
  WriteButtonMap(edited, delay, chunks);
  std::array<bool, kButtonMapChunks> confirmed{};
  for (size_t chunk = 0; chunk < kButtonMapChunks; ++chunk) {
    confirmed[chunk] = chunks[chunk] == kStatusSuccess;
  }
  if (std::ranges::none_of(confirmed, [](bool c) { return c; })) return nullptr;
  return [edited, confirmed](SettingsRecord& applied) {
    constexpr size_t kSlotsPerChunk = kButtonSlotCount / kButtonMapChunks;
    for (size_t chunk = 0; chunk < kButtonMapChunks; ++chunk) {
      if (!confirmed[chunk]) continue;
      const size_t first = chunk * kSlotsPerChunk;
      std::copy_n(edited.buttons.begin() + first, kSlotsPerChunk, applied.buttons.begin() + first);
    }
  };
}

}  // namespace k5w
