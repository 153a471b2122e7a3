#include "applied_groups.h"

#include "settings_record.h"

namespace k5w {

namespace {
// The button slots whose click filters the general settings carry.
constexpr size_t kGeneralClickFilterSlots = 5;
}  // namespace

void MarkSensorGroupApplied() {
  const SettingsRecord& from = g_settings;
  SettingsRecord& to = g_appliedSettings;
  to.preserved07 = from.preserved07;
  to.liftOffLed = from.liftOffLed;
  to.liftOffDistance = from.liftOffDistance;
  to.angleSnapping = from.angleSnapping;
  to.rippleControl = from.rippleControl;
  to.cpiLevelCount = from.cpiLevelCount;
  to.preserved0D = from.preserved0D;
  to.cpiLevels = from.cpiLevels;
}

void MarkGeneralGroupApplied() {
  const SettingsRecord& from = g_settings;
  SettingsRecord& to = g_appliedSettings;
  to.motionSync = from.motionSync;
  to.pollingRate = from.pollingRate;
  to.filterFlags = from.filterFlags;
  to.powerSaving = from.powerSaving;
  for (size_t slot = 0; slot < kGeneralClickFilterSlots; ++slot) {
    to.buttons[slot].clickFilter = from.buttons[slot].clickFilter;
  }
  to.deepSleep = from.deepSleep;
}

void MarkButtonGroupApplied() {
  g_appliedSettings.buttons = g_settings.buttons;
}

}  // namespace k5w
