#include "applied_groups.h"

#include <algorithm>

#include "commands.h"
#include "settings_record.h"
#include "transport.h"

namespace k5w {

bool WriteSensorGroup(uint16_t delay) {
  if (WriteSensorSettings(g_settings, delay) != kStatusSuccess) return false;
  CopySensorGroup(g_settings, g_appliedSettings);
  return true;
}

bool WriteGeneralGroup(uint16_t delay) {
  if (WriteGeneralSettings(g_settings, delay) != kStatusSuccess) return false;
  CopyGeneralGroup(g_settings, g_appliedSettings);
  return true;
}

bool WriteButtonGroup(uint16_t delay) {
  constexpr size_t kSlotsPerChunk = kButtonSlotCount / kButtonMapChunks;
  ButtonMapChunkStatus chunks{};
  // The overall status is the last chunk's; each chunk's own status decides instead.
  WriteButtonMap(g_settings, delay, chunks);
  bool confirmed = false;
  for (size_t chunk = 0; chunk < kButtonMapChunks; ++chunk) {
    if (chunks[chunk] != kStatusSuccess) continue;
    const size_t first = chunk * kSlotsPerChunk;
    std::copy_n(g_settings.buttons.begin() + first, kSlotsPerChunk,
                g_appliedSettings.buttons.begin() + first);
    confirmed = true;
  }
  return confirmed;
}

}  // namespace k5w
