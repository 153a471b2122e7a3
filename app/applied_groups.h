#pragma once

#include <cstdint>
#include <functional>

#include "settings_record.h"

namespace k5w {

// What the mouse confirmed of a write, as the change it makes to the record of what the mouse
// holds: exactly the confirmed fields, copied from what was sent. Empty when it confirmed
// nothing.
using ConfirmedFields = std::function<void(SettingsRecord& applied)>;

// The writes "APPLY" sends, each of one group of `edited`, the pages' values when the button
// was pressed. They run on the device thread and touch no record of the window.
ConfirmedFields WriteSensorGroup(const SettingsRecord& edited, uint16_t delay);
ConfirmedFields WriteGeneralGroup(const SettingsRecord& edited, uint16_t delay);
// The two chunks of the button map count each on its own, with the four slots it carries.
ConfirmedFields WriteButtonGroup(const SettingsRecord& edited, uint16_t delay);

}  // namespace k5w
