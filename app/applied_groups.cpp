#include "applied_groups.h"

#include "settings_record.h"

namespace k5w {

void MarkSensorGroupApplied() {
  CopySensorGroup(g_settings, g_appliedSettings);
}

void MarkGeneralGroupApplied() {
  CopyGeneralGroup(g_settings, g_appliedSettings);
}

void MarkButtonGroupApplied() {
  g_appliedSettings.buttons = g_settings.buttons;
}

}  // namespace k5w
