#pragma once

#include <cstdint>

namespace k5w {

// The writes "APPLY" sends, each of one group of g_settings. Only what the mouse confirmed
// counts as applied: exactly those fields are copied into g_appliedSettings. Each returns
// whether the mouse confirmed any of it.
bool WriteSensorGroup(uint16_t delay);   // WriteSensorSettings
bool WriteGeneralGroup(uint16_t delay);  // WriteGeneralSettings
// The two chunks of the button map count each on its own, with the four slots it carries.
bool WriteButtonGroup(uint16_t delay);  // WriteButtonMap

}  // namespace k5w
